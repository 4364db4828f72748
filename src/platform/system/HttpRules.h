#pragma once
// Which addresses the game may request, and the query-value encoding, in
// plain C++: the browser build has no libcurl to parse them, and the desktop
// tests hold these answers against libcurl's on the same addresses.
//
//   https anywhere; plain http only to this machine (localhost, ::1 or any
//   127.x.y.z, in any of the numeric forms an address parser accepts), judged
//   on the parsed address, never on how the text begins.

#include <string>
#include <string_view>

namespace HttpRules {

bool IsAllowedURL(std::string_view url);
// Percent-encoding of a query value: everything but letters, digits and
// "-._~" becomes %XX (upper-case hex).
std::string Escape(std::string_view value);

// The host as written between "//" (after any "user@") and the port or path;
// empty when the text is not scheme://host... Exposed for the tests.
std::string HostOf(std::string_view url);
// localhost, ::1 / [::1] or an IPv4 address in 127.0.0.0/8.
bool IsLoopbackHost(std::string_view host);

}  // namespace HttpRules
