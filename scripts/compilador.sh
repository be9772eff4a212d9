# Sourced by the build scripts: compiles through ccache when it is there, with paths taken
# relative to the checkout, so every clone on this machine shares one cache.
lanzador=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD"
  lanzador=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
