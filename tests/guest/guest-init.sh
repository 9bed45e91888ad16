#!/bin/busybox sh
# The guest's init (see guest-run.sh): loads the modules, mounts the host's root filesystem read-only
# and the run's own folder, names the attached drives, runs the command in the host's userland and
# powers off. Its own messages go to the console; the command's output and code to the run's folder.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

say() { echo "guest-init: $*" > /dev/console; }
off() { sync; poweroff -f; sleep 5; }

while read -r m; do
  insmod "/modules/$m" 2>/dev/null || say "module $m not loaded"
done < /modules/order

mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 io /io || { say "no run folder"; off; }
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=loose,ro hostroot /host \
  || { say "no host filesystem"; echo 125 > /io/rc; off; }

# The run's folder lists the drives: NAME KIND INDEX, KIND one of scsi (virtio-scsi target INDEX),
# usb (xHCI port INDEX) and blk (virtio-blk with serial NAME). Each gets /dev/guest/NAME and, for
# SCSI ones, /dev/guest/NAME.sg.
find_block() {
  for b in /sys/block/*; do
    p=$(readlink -f "$b")
    case "$2:$p" in
      scsi:*/virtio*/host*/target*:0:"$3"/*:0:"$3":0/block/*) echo "${b##*/}"; return ;;
      usb:*/usb*/*-"$3"/*-"$3":1.0/host*/block/*) echo "${b##*/}"; return ;;
      blk:*/block/vd*) [ "$(cat "$b/serial" 2>/dev/null)" = "$1" ] && { echo "${b##*/}"; return; } ;;
    esac
  done
}
mkdir -p /dev/guest
missing=""
for round in $(seq 1 300); do
  missing=""
  while read -r name kind index; do
    [ -e "/dev/guest/$name" ] && continue
    dev=$(find_block "$name" "$kind" "$index")
    if [ -n "$dev" ] && [ -e "/dev/$dev" ]; then
      ln -s "/dev/$dev" "/dev/guest/$name"
      for g in /sys/block/"$dev"/device/scsi_generic/*; do
        [ -e "$g" ] && ln -s "/dev/${g##*/}" "/dev/guest/$name.sg"
      done
    else
      missing="$missing $name"
    fi
  done < /io/devices
  [ -z "$missing" ] && break
  sleep 0.2
done
[ -z "$missing" ] || say "drives not found:$missing"

mount -t proc proc /host/proc
mount -t sysfs sysfs /host/sys
mount -t devtmpfs devtmpfs /host/dev
mount -t tmpfs -o mode=1777 tmpfs /host/tmp
mount -t tmpfs tmpfs /host/run
mkdir -p /host/run/guest
mount --bind /io /host/run/guest
while read -r path; do
  mkdir -p "/host$path" && mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 "share$((n=n+1))" "/host$path" \
    || say "share $path not mounted"
done < /io/shares

chroot /host /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/tmp LANG=C.UTF-8 \
  GUEST=1 /bin/bash -c 'cd /tmp && . /run/guest/command' > /io/stdout 2> /io/stderr
echo $? > /io/rc.part
mv /io/rc.part /io/rc
umount -a 2>/dev/null
off
