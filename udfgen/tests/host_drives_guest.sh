#!/usr/bin/env bash
# Host drives through the Linux kernel's own sr and sg drivers, in a guest (tests/guest): QEMU's
# emulated drives on virtio-scsi and behind usb-storage, one holding a DVD-ROM and one empty each,
# each added to a machine with `winhost drive add --device` and recorded onto with udfimage --drive,
# and recorded onto by udfimage --drive /dev/srN outside a machine.
# What must come out: the drive's identity and the medium as udfimage tells them, the refusal of the
# read-only disc and of the empty tray, and the alignment the USB transport asks for (511).
# Usage (in the guest): host_drives_guest.sh WINHOST UDFIMAGE
set -u
winhost=$1 udfimage=$2
failures=0
expect() {  # expect WHAT TEXT OUTPUT
  if [[ "$3" == *"$2"* ]]; then echo "  ok: $1"; else echo "  FAILED: $1: no \"$2\""; failures=$((failures + 1)); fi
}

refused() {  # refused STATUS OUTPUT read-only|empty
  echo "$2"
  expect "udfimage exits 2" "status 2" "status $1"
  expect "the drive's identity" "drive: QEMU QEMU CD-ROM" "$2"
  case "$3" in
    read-only)
      expect "the medium" "medium: DVD-ROM (profile 0010)" "$2"
      expect "the refusal" "the medium is not writable; nothing written" "$2" ;;
    empty)
      expect "the refusal" "there is no medium in the drive; nothing written" "$2" ;;
  esac
}

dmesg | grep -E '\] sr [0-9:]+: \[sr[0-9]+\]'
mkdir -p /tmp/tree && echo "recorded in a guest" > /tmp/tree/readme.txt
"$winhost" create /tmp/machine --arch x86 --version 6.1 >/dev/null || exit 1

# NAME  what udfimage must say  the adapter's alignment mask
while read -r name refusal alignment; do
  device=$(readlink -f "/dev/guest/$name")
  echo "== $name: $device"
  "$winhost" drive /tmp/machine add E --device "$device" || { failures=$((failures + 1)); continue; }
  shown=$("$winhost" drive /tmp/machine show E 2>&1)
  echo "$shown" | grep -E 'host drive|adapter'
  expect "the adapter's alignment" "alignment mask $alignment" "$shown"
  output=$("$winhost" run /tmp/machine -- "$udfimage" --drive E: /tmp/tree 2>&1)
  refused "$?" "$output" "$refusal"
  "$winhost" drive /tmp/machine load E >/dev/null  # the refusal ejected the disc
  rm -rf /tmp/machine/recorders/e
  # The same drive without a machine: udfimage opens the host's drive itself.
  echo "-- udfimage --drive $device, no machine"
  output=$("$udfimage" --drive "$device" /tmp/tree 2>&1)
  refused "$?" "$output" "$refusal"
done <<'DRIVES'
scsi-dvd read-only 0x3
scsi-empty empty 0x3
usb-dvd read-only 0x1FF
usb-empty empty 0x1FF
DRIVES

# The drive is held exclusively: while another process holds it so, udfimage cannot have it.
device=$(readlink -f /dev/guest/scsi-empty)
echo "== $device held by another process"
perl -e 'use Fcntl; sysopen(my $d, $ARGV[0], O_RDONLY | O_NONBLOCK | O_EXCL) or die "$!\n"; sleep 60' "$device" &
holder=$!
sleep 1
output=$("$udfimage" --drive "$device" /tmp/tree 2>&1)
status=$?
kill "$holder"
echo "$output"
expect "udfimage exits 2" "status 2" "status $status"
expect "the drive is busy" "the drive cannot be opened (error -170)" "$output"

echo "$failures failed"
[ "$failures" -eq 0 ]
