# winhost_mark_64bit(<target>)
#
# Marks a program of the simulated machine as a 64-bit program: CreateProcessW starts it with
# WINHOST_64BIT=1, so that it sees the 64-bit registry view, the real System32 and a 64-bit
# processor. The mark is an ELF note (name "winhost", type 1, text "x64"); a #! script carries the
# line "# winhost: x64" instead. Programs in the real System32 of an x64 machine are 64-bit without
# a mark, as on Windows; every other program is a 32-bit program.
function(winhost_mark_64bit target)
  if(WIN32)
    return()
  endif()
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/linux/processes/mark64/mark64.c)
endfunction()

# winhost_quick_start(<target>)
#
# A program that the machine starts again and again (its system programs: one `cmd` per log line)
# carries the C++ runtime and SQLite in itself, where the static libraries are there, instead of having
# the dynamic loader find, map and relocate them at every start (that was a third of a start of `cmd`).
# Not for programs that are packed into archives, which would grow by the runtime.
function(winhost_quick_start target)
  if(WIN32)
    return()
  endif()
  # Without sanitizers (their runtimes are shared libraries) the program is linked fully static: no
  # dynamic loader at all. glibc warns there that SQLite's dlopen would need the shared libraries at
  # run time; that is SQLite's extension loading, which nothing here uses.
  if("${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  else()
    target_link_options(${target} PRIVATE -static)
  endif()
  set_target_properties(${target} PROPERTIES WINHOST_STATIC_SQLITE ON)
endfunction()
