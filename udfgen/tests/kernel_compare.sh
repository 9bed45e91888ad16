#!/usr/bin/env bash
# Runs in the Linux guest (tests/guest/guest-run.sh): mounts each image named on the command line with
# the kernel's UDF driver, from its CD drive (/dev/guest/NAME-cd) and from its disk
# (/dev/guest/NAME-disk), and checks it against DIR/NAME.manifest, whose lines are
#   d<TAB>PATH           a folder
#   f<TAB>PATH<TAB>FILE  a file with FILE's bytes
#   l<TAB>PATH<TAB>N     a folder of N links, as the kernel counts them
#   n<TAB>PATH<TAB>N     a folder of N entries
#   all                  the image holds the folders and files listed and nothing else
# Prints a line per problem and "NAME KIND: N entries as expected" per mount; also fails on anything
# the driver logs but its notes of a mount. Usage: kernel_compare.sh DIR NAME...
set -u
dir=$1
shift
status=0
dmesg -c >/dev/null
for name in "$@"; do
  for kind in cd disk; do
    mnt=/tmp/mnt-$name-$kind
    mkdir -p "$mnt"
    if ! mount -t udf -o ro "/dev/guest/$name-$kind" "$mnt" 2>/tmp/mount.err; then
      echo "$name $kind: cannot mount: $(cat /tmp/mount.err)"
      status=1
      continue
    fi
    problems=0 checked=0 exact=no
    : >/tmp/listed
    while IFS=$'\t' read -r type path value; do
      problem=""
      case $type in
        all) exact=yes; continue ;;
        d) [ -d "$mnt/$path" ] || problem="no folder $path" ;;
        f) cmp -s "$mnt/$path" "$value" || problem="$path is not what $value holds" ;;
        l) got=$(stat -c %h "$mnt/$path" 2>&1); [ "$got" = "$value" ] || problem="$path: $got links, not $value" ;;
        n) got=$(ls -A "$mnt/$path" 2>&1 | wc -l); [ "$got" = "$value" ] || problem="$path: $got entries, not $value" ;;
      esac
      if [ -n "$problem" ]; then
        echo "$name $kind: $problem"
        problems=$((problems + 1))
      fi
      case $type in d|f) printf '%s\n' "$path" >>/tmp/listed ;; esac
      checked=$((checked + 1))
    done <"$dir/$name.manifest"
    if [ $exact = yes ]; then
      (cd "$mnt" && find . -mindepth 1 | sed 's|^\./||' | sort) >/tmp/found
      sort /tmp/listed >/tmp/wanted
      if ! cmp -s /tmp/wanted /tmp/found; then
        echo "$name $kind: the entries differ: $(diff /tmp/wanted /tmp/found | grep '^[<>]' | head -n 5 | tr '\n' ' ')"
        problems=$((problems + 1))
      fi
    fi
    umount "$mnt"
    if [ $problems -eq 0 ]; then echo "$name $kind: $checked entries as expected"; else status=1; fi
  done
done
# Its search for the block size of a disk fails at 512 and 1024 bytes before it finds 2048.
if dmesg | grep -i 'udf' | grep -iv -e 'mounting volume' -e 'scanning with blocksize \(512\|1024\) failed' \
  -e 'udf_load_vrs: no anchor found'; then
  echo "the UDF driver logged the lines above"
  status=1
fi
exit $status
