#!/usr/bin/env bash
# Compiles the Windows resource script with windres, decompiles the result and
# checks what Hygrovant.exe will carry: every resource in German (Germany),
# icon group 107 with its 16 and 32 px images in 16 and 256 colours, the
# version block with its entries in their order, and the manifest.
#
# Usage: check_windows_resources.sh --windres WINDRES --cpp CPP --include DIR
#          --rc FILE --work DIR
set -euo pipefail

windres="" cpp="" include="" rc="" work=""
while [ $# -gt 0 ]; do
  case "$1" in
    --windres) windres="$2" ;;
    --cpp) cpp="$2" ;;
    --include) include="$2" ;;
    --rc) rc="$2" ;;
    --work) work="$2" ;;
    *) echo "check_windows_resources.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
for v in windres cpp include rc work; do
  if [ -z "${!v}" ]; then
    echo "check_windows_resources.sh: --$v is required" >&2
    exit 2
  fi
done

rm -rf -- "$work"
mkdir -p -- "$work"
# The script names its icon and manifest without a path; windres looks them
# up from its working directory.
cd -- "$(dirname -- "$rc")"
"$windres" --preprocessor="$cpp" \
  --preprocessor-arg=-E --preprocessor-arg=-xc-header --preprocessor-arg=-nostdinc \
  --preprocessor-arg=-DRC_INVOKED --preprocessor-arg=-D_WIN32 \
  --preprocessor-arg="-I$include" \
  -i "$(basename -- "$rc")" -O res -o "$work/hygrovant.res"
"$windres" -i "$work/hygrovant.res" -O rc -o "$work/decompiled.rc"
text="$work/decompiled.rc"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
has_line() {
  grep -qxF -- "$1" "$text" || fail "missing in the compiled resources: $1"
}

# Every resource is German (Germany): LANGUAGE 7 (LANG_GERMAN), 1 (SUBLANG_GERMAN).
languages="$(grep '^LANGUAGE ' "$text" | sort -u)"
[ "$languages" = "LANGUAGE 7, 1" ] || fail "resource languages are '$languages', expected only 'LANGUAGE 7, 1'"

# Icon group 107 is the only group, so it is the first; the four images of the
# classic group come first, 4 and 8 bits per pixel at 16 and 32 px.
groups="$(grep -c 'RT_GROUP_ICON \*/' "$text" || true)"
[ "$groups" = 1 ] || fail "expected one icon group, found $groups"
grep -q '^107 14 /\* RT_GROUP_ICON \*/' "$text" || fail "the icon group is not number 107"
mapfile -t elements < <(grep -o '"\\[0-7]*\\[0-7]*\\[0-7]*\\[0-7]*", 1, [0-9]*,' "$text" | head -n4)
want=('"\020\020\020\000", 1, 4,' '"\020\020\000\000", 1, 8,' '"\040\040\020\000", 1, 4,' '"\040\040\000\000", 1, 8,')
for i in 0 1 2 3; do
  [ "${elements[$i]:-}" = "${want[$i]}" ] ||
    fail "icon image $((i + 1)) is '${elements[$i]:-none}', expected '${want[$i]}'"
done

# Version block.
has_line " FILEVERSION 1, 0, 0, 1"
has_line " PRODUCTVERSION 1, 0, 0, 1"
has_line " FILEFLAGSMASK 0x3f"
has_line " FILEOS 0x40004"
has_line " FILETYPE 0x1"
# windres leaves out the fields that are 0 (file flags, subtype).
if grep -qE '^ (FILEFLAGS|FILESUBTYPE) ' "$text"; then
  fail "file flags and subtype must be 0"
fi
has_line '    BLOCK "040704b0"'
has_line '    VALUE "Translation", 0x407, 1200'
mapfile -t names < <(sed -n 's/^      VALUE "\([A-Za-z]*\)", .*/\1/p' "$text")
want_names="Comments CompanyName FileDescription FileVersion InternalName LegalCopyright LegalTrademarks OriginalFilename PrivateBuild ProductName ProductVersion SpecialBuild"
[ "${names[*]}" = "$want_names" ] || fail "string entries are '${names[*]}', expected '$want_names'"
for entry in '"Comments", ""' '"FileDescription", "Hygrovant"' '"FileVersion", "1, 0, 0, 1"' \
  '"InternalName", "Hygrovant"' '"LegalTrademarks", ""' '"OriginalFilename", "Hygrovant.exe"' \
  '"PrivateBuild", ""' '"ProductName", "Hygrovant"' '"ProductVersion", "1, 0, 0, 1"' \
  '"SpecialBuild", ""'; do
  has_line "      VALUE $entry"
done
for name in CompanyName LegalCopyright; do
  grep -qE "^      VALUE \"$name\", \"[^\"]+\"$" "$text" || fail "$name is empty"
done

# The manifest is resource 24/1, with the assembly identity and the
# common-controls 6 dependency.
grep -q '^1 24 /\* RT_MANIFEST \*/' "$text" || fail "no manifest as resource 24, id 1"
for piece in 'name=""Microsoft.Windows.Hygrovant""' 'version=""1.0.0.0""' \
  'name=""Microsoft.Windows.Common-Controls""' 'version=""6.0.0.0""' \
  'publicKeyToken=""6595b64144ccf1df""' 'language=""\*""'; do
  grep -q -- "$piece" "$text" || fail "the manifest lacks $piece"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; decompiled resources in $text" >&2
  exit 1
fi
echo "Windows resources compile and carry the expected version block, icon group and manifest"
