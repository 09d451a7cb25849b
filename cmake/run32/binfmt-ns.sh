#!/usr/bin/env bash
# Runs "$@" in the private user and mount namespace wine32-run.sh enters, after mounting a
# binfmt_misc instance of the namespace's own that hands i386 ELF files to qemu-i386-static
# (the rest of the machine sees no change; needs kernel 6.7 or later).
set -e
mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:FOC' \
    >/proc/sys/fs/binfmt_misc/register
exec "$@"
