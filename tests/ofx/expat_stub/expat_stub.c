/*
 * Provides the expat functions as a parser that does nothing: creation returns null, handlers are
 * dropped and parsing reports XML_STATUS_ERROR whatever the input.
 */
#include "expat.h"

XML_Parser XML_ParserCreate(const XML_Char* encoding) { (void)encoding; return 0; }
void XML_SetElementHandler(XML_Parser parser, XML_StartElementHandler start, XML_EndElementHandler end) {
    (void)parser; (void)start; (void)end;
}
void XML_SetCharacterDataHandler(XML_Parser parser, XML_CharacterDataHandler handler) {
    (void)parser; (void)handler;
}
enum XML_Status XML_Parse(XML_Parser parser, const char* s, int len, int isFinal) {
    (void)parser; (void)s; (void)len; (void)isFinal;
    return XML_STATUS_ERROR;
}
/* The code is constant and does not depend on an earlier parse. */
enum XML_Error XML_GetErrorCode(XML_Parser parser) { (void)parser; return XML_ERROR_NO_MEMORY; }
void XML_ParserFree(XML_Parser parser) { (void)parser; }
