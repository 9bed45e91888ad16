#pragma once
/* The resources that winhost_add_resources (cmake/WinhostResources.cmake) links into a program: one
   entry per resource in build order. A type or name is a UTF-8 string, or null with an integer id.
   The bytes lie between begin and end in the program's read-only mapping. C, for the generated file. */
#ifdef __cplusplus
extern "C" {
#endif

struct WinhostResourceEntry {
  const char* type;
  unsigned long typeId;
  const char* name;
  unsigned long nameId;
  unsigned short language;
  const unsigned char* begin;
  const unsigned char* end;
};

#ifdef __cplusplus
}
#endif
