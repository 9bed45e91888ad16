#!/usr/bin/env bash
# Makes the guest's boot files in OUTDIR: vmlinuz (Debian's installed kernel) and initramfs.cpio.gz,
# a static busybox, the init of guest-init.sh and only the modules that the guest needs (SCSI CD-ROM
# and generic SCSI, virtio-scsi and virtio-blk, usb-storage behind xHCI, UDF, ISO 9660, loop and
# 9p over virtio). Usage: make-initramfs.sh OUTDIR
set -euo pipefail
out=${1:?usage: make-initramfs.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)

kernel=$(ls -1v /boot/vmlinuz-* 2>/dev/null | tail -n 1 || true)
[ -n "$kernel" ] || { echo "make-initramfs: no kernel in /boot (package linux-image-amd64)" >&2; exit 2; }
version=${kernel#/boot/vmlinuz-}
[ -d "/lib/modules/$version" ] || { echo "make-initramfs: no modules for $version" >&2; exit 2; }
busybox=$(command -v busybox || true)
[ -n "$busybox" ] || { echo "make-initramfs: no busybox (package busybox-static)" >&2; exit 2; }

modules=(virtio_pci virtio_scsi virtio_blk 9pnet_virtio 9p sr_mod sg sd_mod
         xhci_pci usb-storage udf isofs loop)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage"/{bin,dev,proc,sys,host,io,modules}
cp "$busybox" "$stage/bin/busybox"
cp "$here/guest-init.sh" "$stage/init"
chmod 755 "$stage/init" "$stage/bin/busybox"

# Each module after those it needs, once; the init loads them in this order.
for m in "${modules[@]}"; do
  modprobe -S "$version" --show-depends "$m" | awk '$1 == "insmod" { print $2 }'
done | awk '!seen[$0]++' > "$stage/modules.paths"
while read -r path; do
  cp "$path" "$stage/modules/"
  basename "$path" >> "$stage/modules/order"
done < "$stage/modules.paths"
rm "$stage/modules.paths"

mkdir -p "$out"
(cd "$stage" && find . | cpio -o -H newc --quiet) | gzip -1 > "$out/initramfs.cpio.gz.part"
mv "$out/initramfs.cpio.gz.part" "$out/initramfs.cpio.gz"
ln -sfn "$kernel" "$out/vmlinuz"
