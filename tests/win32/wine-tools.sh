# Sourced by the installer's tests after wine_prefix_begin: the prefix's programs run with no
# standard input, under a server of the prefix's own that outlives each program by a moment
# and is started apart from the script's pipes.
serve() { /usr/lib/wine/wineserver -p2 </dev/null >/dev/null 2>&1; }
wine() { /usr/lib/wine/wine64 "$@" </dev/null; }
# An installer or uninstaller returns before the programs it started: wait until every program
# of the prefix has ended (and its server with them), then serve again.
settle() {
  /usr/lib/wine/wineserver -w
  serve
}
# A Linux path as the prefix names it (drive Z: is the Linux root).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
