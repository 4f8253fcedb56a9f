#!/usr/bin/env bash
# Two rules hold for the engine's includes:
#  - code above src/platform/ speaks only the platform interfaces: no SDL, no third-party
#    library and no OS header may be included there;
#  - the floors are layered and an #include "floor/..." only runs down: a folder includes
#    itself and the floors written beside it below, nothing else.
# Before the real tree, the checker is run on the fixture under tests/include_rule/, which
# breaks both rules once and must be refused.
set -u

# floor: the floors it may include, lowest first (docs/architecture.md, "Layers").
declare -A may_include=(
  [base]=""
  [platform]="base"
  [vars]="base platform"
  [gfx]="base platform"
  [media]="base platform"
  [text]="base platform gfx"
  [script]="base platform vars"
  [commands]="base platform vars gfx media text script"
  [comforts]="base platform vars gfx media text script commands"
  [app]="base platform vars gfx media text script commands comforts"
  [tools]="base platform vars gfx media text script commands"
)

forbidden='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|png|zlib|ft2build|freetype|fontconfig|fluidsynth|sndfile|libav|libsw|gif_lib|jpeglib|dlfcn|unistd|fcntl|iconv|dirent|pthread|poll|termios|signal\.h|sys/|alsa|X11|windows)'

# Prints every broken include of the tree at $1 (its src/ and tools/); fails when there is one.
check_tree() {
  local root=$1 status=0 hits floor file line target
  hits=$(grep -rnE "$forbidden" "$root/src" --include='*.h' --include='*.cpp' --include='*.inc' |
    grep -v "^$root/src/platform/")
  if [ -n "$hits" ]; then
    echo "platform or library headers included outside src/platform/:"
    echo "$hits"
    status=1
  fi
  for floor in "${!may_include[@]}"; do
    local dir="$root/src/$floor"
    [ "$floor" = tools ] && dir="$root/tools"
    [ -d "$dir" ] || continue
    while IFS= read -r hit; do
      file=${hit%%:*}
      line=${hit#*:}
      target=${line#*\"}
      target=${target%%/*}
      [ "$target" = "$floor" ] && continue
      [ -n "${may_include[$target]+x}" ] || continue  # not a floor: a tool's own header
      case " ${may_include[$floor]} " in
        *" $target "*) ;;
        *)
          echo "$floor may not include $target: $file:$line"
          status=1
          ;;
      esac
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$dir" \
      --include='*.h' --include='*.cpp' --include='*.inc')
  done
  return $status
}

root=$1
fixture="$root/tests/include_rule"
if report=$(check_tree "$fixture"); then
  echo "the checker let the fixture's misplaced includes through"
  exit 1
fi
for expected in "gfx may not include commands: $fixture/src/gfx/upward_arrow.h" \
  "$fixture/src/text/library_header.h"; do
  if ! grep -qF "$expected" <<<"$report"; then
    echo "the checker missed a misplaced include of the fixture ($expected); it said:"
    echo "$report"
    exit 1
  fi
done
if grep -qF "$fixture/src/commands" <<<"$report"; then
  echo "the checker refused an include that runs down:"
  echo "$report"
  exit 1
fi

check_tree "$root" || exit 1
echo "include rule holds"
