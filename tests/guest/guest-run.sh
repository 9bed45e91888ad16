#!/usr/bin/env bash
# Runs a command inside a Linux guest: Debian's kernel under QEMU's software emulation, booted from a
# small initramfs (make-initramfs.sh) with the host's root filesystem shared read-only, so that the
# command runs the host's own programs and build against the guest kernel's real drivers.
#
#   guest-run.sh [OPTIONS] [--] COMMAND [ARGS...]
#     --cd NAME=[IMAGE]        an optical drive on virtio-scsi, with IMAGE (read-only) or an empty tray;
#                              IMAGE sparse:SIZE is a new image of zeros (QEMU: over 800 MB a DVD)
#     --usb-cd NAME=[IMAGE]    an optical drive behind usb-storage (usb-bot on xHCI), likewise
#     --disk NAME=IMAGE        a virtio-blk disk holding IMAGE, read-only
#     --usb-disk NAME=IMAGE    a disk behind usb-storage holding IMAGE, read-only
#     --share DIR              DIR shared writable, at the same path in the guest
#     --boot DIR               the boot files of make-initramfs.sh (else $GUEST_BOOT, else made now)
#     --memory MB (512)  --timeout SECONDS (240)  --console FILE (the kernel's console log)
#
# In the guest each drive is /dev/guest/NAME (and /dev/guest/NAME.sg, its SCSI generic node); the
# command runs as root under bash in /tmp (a tmpfs), with GUEST=1. Its standard output and error come
# back as this script's, and its exit code as this script's; 125 when the guest did not run it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

boot=${GUEST_BOOT:-} memory=512 timeout=240 console=""
drives=() shares=()
while [ $# -gt 0 ]; do
  case "$1" in
    --cd|--usb-cd|--disk|--usb-disk) drives+=("$1" "$2"); shift 2 ;;
    --share) [ -d "$2" ] || { echo "guest-run: no folder $2" >&2; exit 125; }
             shares+=("$(cd "$2" && pwd)"); shift 2 ;;
    --boot) boot=$2; shift 2 ;;
    --memory) memory=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --console) console=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "guest-run: unknown option $1" >&2; exit 125 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "guest-run: no command" >&2; exit 125; }
# The guest has /tmp, /run and /dev of its own, so a tree below one of them (a clone in /tmp, with its
# build inside) is shared read-only at its own path, first, so that writable shares inside it go on top.
project=$(cd "$here/../.." && pwd)
readonly_shares=0
case "$project/" in
  /tmp/*|/run/*|/dev/*) shares=("$project" ${shares[@]+"${shares[@]}"}); readonly_shares=1 ;;
esac

io=$(mktemp -d)
trap 'rm -rf "$io"' EXIT
if [ -z "$boot" ]; then
  boot=$io/boot
  "$here/make-initramfs.sh" "$boot"
fi
printf '%q ' "$@" > "$io/command"
: > "$io/devices"
printf '%s\n' ${shares[@]+"${shares[@]}"} > "$io/shares"

args=(-machine pc,accel=tcg -cpu max -m "$memory" -smp 1 -nodefaults -no-user-config
      -display none -no-reboot -nic none
      -kernel "$boot/vmlinuz" -initrd "$boot/initramfs.cpio.gz"
      -append "console=ttyS0 panic=-1 quiet loglevel=4 mitigations=off"
      -chardev "file,id=console,path=$io/console.log" -serial chardev:console
      -fsdev local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap
      -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot
      -fsdev "local,id=io,path=$io,security_model=none"
      -device virtio-9p-pci,fsdev=io,mount_tag=io)
n=0
for dir in ${shares[@]+"${shares[@]}"}; do
  n=$((n + 1))
  mode=""
  [ "$n" -le "$readonly_shares" ] && mode=",readonly=on"
  args+=(-fsdev "local,id=share$n,path=$dir,security_model=none$mode,multidevs=remap"
         -device "virtio-9p-pci,fsdev=share$n,mount_tag=share$n")
done

scsi=0 usb=0 i=0
for ((k = 0; k < ${#drives[@]}; k += 2)); do
  kind=${drives[k]} given=${drives[k + 1]}
  name=${given%%=*} image=${given#*=}
  [[ "$given" == *=* && "$name" =~ ^[A-Za-z0-9_-]+$ ]] || { echo "guest-run: $kind wants NAME=IMAGE, not $given" >&2; exit 125; }
  if [[ "$image" == sparse:* ]]; then
    truncate -s "${image#sparse:}" "$io/$name.img" || exit 125
    image=$io/$name.img
  elif [ -n "$image" ]; then
    [ -r "$image" ] || { echo "guest-run: cannot read $image" >&2; exit 125; }
    image=$(realpath "$image")
  fi
  i=$((i + 1))
  drive="if=none,id=drive$i"
  case "$kind" in
    --cd|--usb-cd) drive+=",media=cdrom"; [ -n "$image" ] && drive+=",format=raw,readonly=on,file.filename=$image" ;;
    *) [ -n "$image" ] || { echo "guest-run: $kind $name has no image" >&2; exit 125; }
       drive+=",format=raw,readonly=on,file.filename=$image" ;;
  esac
  args+=(-drive "$drive")
  case "$kind" in
    --cd)
      [ $scsi -eq 0 ] && args+=(-device virtio-scsi-pci,id=vscsi)
      args+=(-device "scsi-cd,bus=vscsi.0,channel=0,scsi-id=$scsi,lun=0,drive=drive$i")
      echo "$name scsi $scsi" >> "$io/devices"; scsi=$((scsi + 1)) ;;
    --usb-cd|--usb-disk)
      [ $usb -eq 0 ] && args+=(-device qemu-xhci,id=xhci,p2=8,p3=8)
      usb=$((usb + 1))
      device=scsi-cd; [ "$kind" = --usb-disk ] && device=scsi-hd
      args+=(-device "usb-bot,id=bot$i,bus=xhci.0,port=$usb" -device "$device,bus=bot$i.0,drive=drive$i")
      echo "$name usb $usb" >> "$io/devices" ;;
    --disk)
      args+=(-device "virtio-blk-pci,drive=drive$i,serial=$name")
      echo "$name blk 0" >> "$io/devices" ;;
  esac
done

status=0
timeout --foreground -k 5 "$timeout" qemu-system-x86_64 "${args[@]}" </dev/null >"$io/qemu.log" 2>&1 || status=$?
[ -n "$console" ] && cp "$io/console.log" "$console"
[ -f "$io/stdout" ] && cat "$io/stdout"
[ -f "$io/stderr" ] && cat "$io/stderr" >&2
if [ ! -f "$io/rc" ]; then
  [ $status -eq 124 ] && echo "guest-run: the guest did not finish within $timeout s" >&2
  echo "guest-run: the guest did not run the command (qemu exit $status); its console:" >&2
  tail -n 40 "$io/console.log" "$io/qemu.log" >&2 || true
  exit 125
fi
exit "$(cat "$io/rc")"
