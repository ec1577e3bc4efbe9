// The host's suites, fetched once when a plug-in of the bundle is loaded and only read
// afterwards: the plug-ins keep nothing else between calls.
#pragma once

#include "ofxCore.h"
#include "ofxImageEffect.h"
#include "ofxParam.h"
#include "ofxProperty.h"

struct OfxSuites {
    OfxHost* host;
    const OfxPropertySuiteV1* props;
    const OfxImageEffectSuiteV1* effects;
    const OfxParameterSuiteV1* params;
};

extern OfxSuites g_ofx;

// Fetches the suites from the host set by setHost; false when one is missing.
bool FetchSuites();
