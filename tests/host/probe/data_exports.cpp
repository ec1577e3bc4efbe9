// A library whose three plug-in export names are variables, not functions: a host that took
// them for the plug-in's exports would call into data.
extern "C" {
__attribute__((visibility("default"))) int vxDLLGetEffInfo = 1;
__attribute__((visibility("default"))) int vxDLLGetDefault = 2;
__attribute__((visibility("default"))) int vxDLLApplyEffect = 3;
}
