#!/usr/bin/env bash
# Builds the R source package belrovin_<version>.tar.gz in OUT_DIR (default
# build/r): copies r/belrovin to a staging folder with what it takes from
# the rest of the project (the sources of the libraries it links, as
# CMakeLists.txt lists them, with the headers of their folders; the example designs and their expected outputs,
# for the package's tests; the copyright note as its LICENSE), generates the
# Rcpp glue and runs R CMD build. Nothing is copied into the source tree.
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
cp "$root/packaging/copyright" "$package/LICENSE"
mkdir -p "$package/tests/testthat/fixtures"
cp "$root"/examples/*.txt "$root"/tests/reports/* "$package/tests/testthat/fixtures/"

Rscript -e "Rcpp::compileAttributes('$package')" > /dev/null
(cd "$out" && R CMD build --no-build-vignettes "$package")
