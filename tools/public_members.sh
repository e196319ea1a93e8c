#!/usr/bin/env bash
# Lists the classes and structs of the program's folders with the most public
# members (data members and member functions as their headers declare them),
# largest first. Usage: tools/public_members.sh [count]
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-10}
find engine foundation data sprites modules thai ui writing online maps minigames social legacy \
  chart shell -name '*.h' -print0 |
  xargs -0 ctags -x --_xformat='%K|%{access}|%{scope}|%N' --fields=+aKZ --kinds-C++=+p --language-force=C++ |
  awk -F'|' '$2 == "public" && ($1 == "member" || $1 == "prototype" || $1 == "function") { c[$3]++ }
             END { for (k in c) print c[k], k }' | sort -rn | head -n "$n"
