#!/bin/sh
# Keeps the seam between the emulator and the platform: no file of src/
# outside the platform layer (src/dos) and its stand-ins (src/pc) includes a
# header of either folder, and the stand-ins are included by the platform
# layer only. The core names what it needs of the platform in its own osd_
# headers. Prints every include that crosses the seam and fails when there
# is one.
src="${1:?usage: seam_check.sh <src directory>}"
cd "$src" || exit 2
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([./]*/)?'
found=0
for file in $(find . -path ./dos -prune -o -path ./pc -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print | sort); do
  if grep -nE "${include}(dos|pc)/" "$file" | sed "s|^|${file#./}:|" | grep .; then
    found=1
  fi
done
if [ "$found" = 1 ]; then
  echo "seam_check.sh: the files above include a header of src/dos or src/pc; declare the service in a core osd_ header instead" >&2
  exit 1
fi
echo "no file outside src/dos and src/pc includes a header of either"
