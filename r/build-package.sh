#!/usr/bin/env bash
# Builds the R source package belrovin_<version>.tar.gz in OUT_DIR (default
# build/r): copies r/belrovin to a staging folder with what it takes from
# the rest of the project (the sources of the libraries it links, as
# CMakeLists.txt lists them, with the headers of their folders; the example
# designs and their expected outputs, for the package's tests; the licence's
# year and holder as its LICENSE), the header-only libraries the core
# includes from their Debian packages (with their copyright files, for
# inst/COPYRIGHTS), writes src/Makevars.win, generates the Rcpp glue and
# runs R CMD build. Nothing is copied into the source tree.
#   r/build-package.sh [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build/r}" && cd "${1:-$root/build/r}" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cp -r "$root/r/belrovin" "$stage/belrovin"
package=$stage/belrovin
for folder in control format model simulate report input run plan; do
  mkdir -p "$package/src/$folder"
  cp "$root/src/$folder/"*.h "$package/src/$folder/"
done
# The sources of each belrovin_library(NAME ...) call of the libraries the
# bridge links, one to a line.
libraries=" belrovin_format belrovin_model belrovin_simulate belrovin_report belrovin_input belrovin_run belrovin_tables "
sources=$(awk -v wanted="$libraries" '
  /^belrovin_library\(/ { name = substr($1, 18); take = index(wanted, " " name " ") > 0; next }
  take && /^  src\// { sub(/^  src\//, ""); sub(/\)$/, ""); print }
  take && /\)$/ { take = 0 }' "$root/CMakeLists.txt")
[ -n "$sources" ] || { echo "build-package: no core sources found in CMakeLists.txt" >&2; exit 1; }
objects=
for source in $sources; do
  cp "$root/src/$source" "$package/src/$source"
  objects="$objects ${source%.cpp}.o"
done
sed -i "s|@CORE_OBJECTS@|${objects# }|" "$package/src/Makevars.in"
# Windows runs no configure: its Makevars is Makevars.in with the flags that
# configure finds for Rtools' compilers, and the bundled decimal conversion
# (older Rtools' C++ libraries lack the floating-point one).
{
  echo "# Written by r/build-package.sh from Makevars.in for Windows."
  sed -e "s/@FP_CONTRACT@/-ffp-contract=off/" -e "s/@DECIMAL@/-DBELROVIN_PORTABLE_DECIMAL=1/" \
    "$package/src/Makevars.in"
} > "$package/src/Makevars.win"

# The licence in R's form for MIT: its year and holder.
holder=$(sed -n 's/^Copyright (c) \([0-9]*\) \(.*\)$/YEAR: \1\nCOPYRIGHT HOLDER: \2/p' "$root/LICENSE")
[ -n "$holder" ] || { echo "build-package: no copyright line in LICENSE" >&2; exit 1; }
printf '%s\n' "$holder" > "$package/LICENSE"

# The header-only libraries, as the Debian packages that CI installs hold
# them: PCG (random numbers), fast_float and fmt (the portable decimal
# conversion, header-only).
vendor=$package/src/vendor
licenses=$package/inst/licenses
mkdir -p "$vendor/fast_float" "$vendor/fmt" "$licenses"
bundle() {  # DEBIAN_PACKAGE FOLDER FILE... (FILE under /usr/include)
  local debian=$1 folder=$2 file
  shift 2
  [ -f "/usr/share/doc/$debian/copyright" ] ||
    { echo "build-package: the package's headers come from $debian: install it" >&2; exit 1; }
  for file in "$@"; do
    [ -f "/usr/include/$file" ] ||
      { echo "build-package: $debian has no /usr/include/$file" >&2; exit 1; }
    cp "/usr/include/$file" "$vendor/$folder"
  done
  cp "/usr/share/doc/$debian/copyright" "$licenses/$debian.copyright"
}
bundle libpcg-cpp-dev . pcg_random.hpp pcg_extras.hpp pcg_uint128.hpp
bundle libfast-float-dev fast_float \
  $(cd /usr/include && ls fast_float/*.h | grep -v '/fast_float_all\.h$')
bundle libfmt-dev fmt fmt/core.h fmt/format.h fmt/format-inl.h
cp /usr/share/common-licenses/Apache-2.0 "$licenses/Apache-2.0"

mkdir -p "$package/tests/testthat/fixtures"
cp "$root"/examples/*.txt "$root"/tests/reports/* "$package/tests/testthat/fixtures/"

Rscript -e "Rcpp::compileAttributes('$package')" > /dev/null
(cd "$out" && R CMD build --no-build-vignettes "$package")
