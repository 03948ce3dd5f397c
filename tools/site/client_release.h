#pragma once

#include <cstdint>
#include <string>

namespace fh::site {

class Site;

// GET /api/client/manifest/stable: the signed manifest of the client package release (404
// when the site publishes none); GET /files/client/…: the package's files; GET
// /files/launcher/…: the launcher installer.
//
// The package is the substitute game starter "Fernhaulers.exe" (starter_script.cpp, or the
// program of Options::starter: reads the ticket line, starts a stand-in game, prints "ok",
// exits 0) and a few package files of tens of MB in all, generated the same on every run. The
// installer is a script that only records its run in a file beside itself (its name with ".ran"
// added); the hand-over starts the launcher again.
void add_release_routes(Site& site);

// The game starter's and the installer's text, for tests that serve them themselves.
std::string starter_script();
std::string installer_script();

}  // namespace fh::site
