# The release's build record, farthest-pair-VERSION-build.txt: a plain text
# that names the commit, its date, the flags that Debian's tools were given,
# the version of each tool and compiler package that made the files, from
# cmake and make to tar, gzip and coreutils, which writes SHA256SUMS, and
# each translated page that a package holds or leaves out, with the
# configure step's reason. release/run writes it, and gives `fact PRESET
# KEY`, what the configure step of a preset wrote in its facts, and the
# configure step's words in $work/PRESET.log; release/verify takes the
# commit and the Debian build options from it, each checked as data, makes
# the release again with them and compares the two records whole.

# Whether $2 is a value of the variable $1, DEB_BUILD_OPTIONS or
# DEB_BUILD_MAINT_OPTIONS, that a release may be made with: words that
# dpkg-buildflags and the package presets know, on one short line.
build_options_ok() {
  local word feature words
  ((${#2} <= 400)) && [[ $2 =~ ^[a-z0-9=+,\ -]*$ ]] || return 1
  read -ra words <<<"$2"
  for word in "${words[@]}"; do
    case $1 in
    DEB_BUILD_OPTIONS) [[ $word =~ ^(nostrip|noopt|nocheck|nodoc|noautodbgsym|terse|parallel=[1-9][0-9]{0,2})$ ]] ;;
    DEB_BUILD_MAINT_OPTIONS)
      [[ $word =~ ^(hardening|reproducible|qa|sanitize|optimize|future)=([+-][a-z]+)(,[+-][a-z]+)*$ ]] || return 1
      local IFS=,
      for feature in ${word#*=}; do
        case ${word%%=*}:${feature:1} in
        *:all | hardening:format | hardening:fortify | hardening:stackprotector | hardening:stackprotectorstrong | \
          hardening:stackclash | hardening:branch | hardening:relro | hardening:bindnow | hardening:pie | \
          reproducible:timeless | reproducible:fixfilepath | reproducible:fixdebugpath | qa:bug | qa:canary | \
          sanitize:address | sanitize:thread | sanitize:leak | sanitize:undefined | optimize:lto | future:lfs) ;;
        *) return 1 ;;
        esac
      done
      ;;
    *) return 1 ;;
    esac || return 1
  done
}

# The words of $1's value $2 that make a program which another build does
# not give again to the byte, as many as there are, on one line: the
# sanitizers of addresses and of undefined behaviour leave the build's own
# paths in it, and link-time optimisation a layout of its own.
build_options_unrepeatable() {
  local word feature found=()
  [ "$1" = DEB_BUILD_MAINT_OPTIONS ] || return 0
  for word in $2; do
    local IFS=,
    for feature in ${word#*=}; do
      case ${word%%=*}:$feature in
      sanitize:+address | sanitize:+undefined | sanitize:+all | optimize:+lto | optimize:+all) found+=("$word") ;;
      esac
    done
    unset IFS
  done
  ((${#found[@]} == 0)) || echo "${found[*]}"
}

# Whether the clone's history, if it is shallow, reaches the last commit
# before $1 that changed the manual page, whose day dates the pages, as
# cmake/page-date.cmake finds it: a history cut there gives another day.
page_history_complete() {
  local last
  [ "$(git rev-parse --is-shallow-repository)" = true ] || return 0
  last=$(git log -1 --format=%H "$1" -- doc/farthest-pair.1)
  [ -n "$last" ] && ! grep -qxF "$last" "$(git rev-parse --git-path shallow)"
}

# The record of version $1 made with the presets $2...
build_record() {
  local version=$1 preset compiler lang reason
  shift
  echo "Release: farthest-pair $version"
  echo "Commit: $(git rev-parse HEAD)"
  echo "Date: $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ) (SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH)"
  echo "DEB_BUILD_OPTIONS: ${DEB_BUILD_OPTIONS-}"
  echo "DEB_BUILD_MAINT_OPTIONS: ${DEB_BUILD_MAINT_OPTIONS-}"
  echo "Debian: $(cat /etc/debian_version)"
  # A compiler's own line may not name Debian's build of it, so the package
  # that holds each compiler, and the one that holds the C library that it
  # links, are named too.
  for preset in "$@"; do
    compiler=$(fact "$preset" compiler)
    echo "$preset compiler: $("$compiler" --version | sed -n 1p)"
    echo "$preset linker: $("$("$compiler" -print-prog-name=ld)" --version | sed -n 1p)"
    echo "$preset compiler package: $(dpkg-query -W -f='${Package} ${Version}' \
      "$(dpkg -S "$(readlink -f "$compiler")" | cut -d: -f1)")"
    echo "$preset C library package: $(dpkg-query -W -f='${Package} ${Version}' \
      "$(dpkg -S "$(fact "$preset" c_library)" | cut -d: -f1)")"
    # A build that makes translated pages names them, and each page that it
    # leaves out with the reason that its configure step gave; one for
    # Windows, which is English only, makes none.
    if [ -n "$(fact "$preset" po4a)" ]; then
      echo "$preset translated pages: $(fact "$preset" pages)"
      for lang in $(fact "$preset" page_languages); do
        [[ " $(fact "$preset" pages) " != *" $lang "* ]] || continue
        reason=$(grep -a -m 1 -E "^-- Languages: the manual page in $lang is (not made|made but not installed):" \
          "$work/$preset.log" | sed 's/^-- Languages: the manual page in [^ ]* is //') ||
          reason="left out, for no reason that the configure step gave"
        echo "$preset page left out, $lang: $reason"
      done
    fi
  done
  local tool
  for tool in cmake make dpkg gzip tar sha256sum msgfmt po4a git; do
    echo "$tool: $("$tool" --version | sed -n 1p)"
  done
  echo "zip: $(zip -v | sed -n 2p)"
  echo "perl: $(perl --version | sed -n 2p)"
  # mandoc names no version of its own; CLDR's data, which dates the
  # translated pages, is a package's.
  echo "mandoc: $(dpkg-query -W -f='${Version}' mandoc)"
  echo "libdatetime-locale-perl: $(dpkg-query -W -f='${Version}' libdatetime-locale-perl 2>/dev/null || echo none)"
}
