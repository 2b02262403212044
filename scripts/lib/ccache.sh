# Sourced by the build scripts from the top of the tree. ccache, when installed,
# shares compiled objects between build folders and checkouts: sets `launcher`
# to the CMake options that use it (none without ccache).
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
