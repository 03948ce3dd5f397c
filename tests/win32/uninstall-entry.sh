# The uninstall entry's size and links, as the installer writes them silently and through its
# pages: check_uninstall_entry ENTRIES SITE_URL, with the caller's complain.
check_uninstall_entry() {
  local entries=$1 site_url=$2
  grep -q -E 'EstimatedSize +REG_DWORD +0x[0-9a-f]*[1-9a-f]' <<<"$entries" ||
    complain "the uninstall entry has no estimated size: $entries"
  grep -q -E "URLInfoAbout +REG_SZ +$site_url\$" <<<"$entries" ||
    complain "the uninstall entry does not name the web site $site_url: $entries"
  grep -q -E "HelpLink +REG_SZ +$site_url/help\$" <<<"$entries" ||
    complain "the uninstall entry does not name the help page: $entries"
}
