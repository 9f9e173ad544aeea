#!/usr/bin/env bash
# Builds the R source package belrovin_<version>.tar.gz in OUT_DIR (default
# build/r): copies r/belrovin to a staging folder with what it takes from
# the rest of the project (the C++ core that src/Makevars.in lists, with the
# headers of its folders; the example designs and their expected outputs,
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
for folder in format model report run plan; do
  mkdir -p "$package/src/$folder"
  cp "$root/src/$folder/"*.h "$package/src/$folder/"
done
for object in $(grep -o '[a-z_]*/[a-z_]*\.o' "$package/src/Makevars.in"); do
  cp "$root/src/${object%.o}.cpp" "$package/src/${object%.o}.cpp"
done
cp "$root/packaging/copyright" "$package/LICENSE"
mkdir -p "$package/tests/testthat/fixtures"
cp "$root"/examples/*.txt "$root"/tests/reports/* "$package/tests/testthat/fixtures/"

Rscript -e "Rcpp::compileAttributes('$package')" > /dev/null
(cd "$out" && R CMD build --no-build-vignettes "$package")
