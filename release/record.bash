# The release's build record, farthest-pair-VERSION-build.txt: a plain text
# that names the commit, its date, the flags that Debian's tools were given
# and the version of each tool and compiler package that made the files.
# release/run writes it, and gives `fact PRESET KEY`, what the configure step
# of a preset wrote in its facts; release/verify takes the commit and the
# Debian build options from it, each checked as data, makes the release
# again with them and compares the two records whole.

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

# The record of version $1 made with the presets $2...
build_record() {
  local version=$1 preset compiler missing lang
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
    # A build that makes translated pages names them; one for Windows, which
    # is English only, makes none.
    if [ -n "$(fact "$preset" po4a)" ]; then
      missing=()
      for lang in $(fact "$preset" page_languages); do
        [[ " $(fact "$preset" pages) " == *" $lang "* ]] || missing+=("$lang")
      done
      echo "$preset translated pages: $(fact "$preset" pages)"
      ((${#missing[@]} == 0)) || echo "$preset pages left out, less than $(fact "$preset" page_threshold)%" \
        "translated: ${missing[*]}"
    fi
  done
  local tool
  for tool in cmake dpkg gzip msgfmt po4a git; do
    echo "$tool: $("$tool" --version | sed -n 1p)"
  done
  echo "zip: $(zip -v | sed -n 2p)"
  echo "perl: $(perl --version | sed -n 2p)"
  # mandoc names no version of its own; CLDR's data, which dates the
  # translated pages, is a package's.
  echo "mandoc: $(dpkg-query -W -f='${Version}' mandoc)"
  echo "libdatetime-locale-perl: $(dpkg-query -W -f='${Version}' libdatetime-locale-perl 2>/dev/null || echo none)"
}
