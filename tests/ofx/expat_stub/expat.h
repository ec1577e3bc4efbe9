/* The few expat declarations the OpenFX host library's plug-in cache reader uses, for builds
   without an expat library (Debian has none for MinGW). The test host never reads a cache;
   a parser made here reads nothing and reports an error. */
#ifndef MORVAK_EXPAT_STUB_H
#define MORVAK_EXPAT_STUB_H

#ifdef __cplusplus
extern "C" {
#endif

typedef char XML_Char;
typedef unsigned char XML_Bool;
typedef struct XML_ParserStruct* XML_Parser;
enum XML_Status { XML_STATUS_ERROR = 0, XML_STATUS_OK = 1 };
enum XML_Error { XML_ERROR_NONE = 0, XML_ERROR_NO_MEMORY = 1 };
#define XML_TRUE ((XML_Bool)1)
#define XML_FALSE ((XML_Bool)0)

typedef void (*XML_StartElementHandler)(void* userData, const XML_Char* name, const XML_Char** atts);
typedef void (*XML_EndElementHandler)(void* userData, const XML_Char* name);
typedef void (*XML_CharacterDataHandler)(void* userData, const XML_Char* s, int len);

XML_Parser XML_ParserCreate(const XML_Char* encoding);
void XML_SetElementHandler(XML_Parser parser, XML_StartElementHandler start, XML_EndElementHandler end);
void XML_SetCharacterDataHandler(XML_Parser parser, XML_CharacterDataHandler handler);
enum XML_Status XML_Parse(XML_Parser parser, const char* s, int len, int isFinal);
enum XML_Error XML_GetErrorCode(XML_Parser parser);
void XML_ParserFree(XML_Parser parser);

#ifdef __cplusplus
}
#endif

#endif
