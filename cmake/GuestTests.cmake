# Tests that run inside a Linux guest: Debian's kernel under QEMU, the host's root filesystem shared
# read-only, so that the host's build meets the guest kernel's real drivers (tests/guest/guest-run.sh).
# The fixture `guest` makes the boot files once per test run in <build>/guest.
find_program(QEMU_SYSTEM_X86_64 qemu-system-x86_64)
find_program(BUSYBOX busybox)
file(GLOB _guest_kernels /boot/vmlinuz-*)
if(QEMU_SYSTEM_X86_64 AND BUSYBOX AND _guest_kernels)
  set(_guest_tests_default ON)
else()
  set(_guest_tests_default OFF)
endif()
option(GUEST_TESTS "Run the tests that boot a Linux guest under QEMU" ${_guest_tests_default})

set(GUEST_BOOT ${CMAKE_BINARY_DIR}/guest)
set(GUEST_RUN ${CMAKE_SOURCE_DIR}/tests/guest/guest-run.sh)

if(GUEST_TESTS)
  add_test(NAME guest.boot COMMAND ${CMAKE_SOURCE_DIR}/tests/guest/make-initramfs.sh ${GUEST_BOOT})
  set_tests_properties(guest.boot PROPERTIES FIXTURES_SETUP guest)
endif()

# add_guest_test(NAME <name> [OPTIONS <guest-run.sh options>...] COMMAND <command> [args...])
# Runs the command in the guest (a script is run as `bash script.sh args`); OPTIONS attach drives
# (--cd, --usb-cd, --disk, --usb-disk NAME=IMAGE) and writable folders (--share DIR).
function(add_guest_test)
  cmake_parse_arguments(G "" "NAME" "OPTIONS;COMMAND" ${ARGN})
  if(NOT GUEST_TESTS)
    return()
  endif()
  add_test(NAME ${G_NAME} COMMAND ${GUEST_RUN} --boot ${GUEST_BOOT} ${G_OPTIONS} -- ${G_COMMAND})
  set_tests_properties(${G_NAME} PROPERTIES FIXTURES_REQUIRED guest LABELS guest TIMEOUT 300)
endfunction()
