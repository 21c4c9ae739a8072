#pragma once
// Addresses as they may be shown: in states, status lines and standard error an
// address never carries the user name and password it may have been given with.

#include <string>

namespace text {

// "https://user:secret@host/x" -> "https://host/x"; anything else unchanged.
std::string address_without_credentials(const std::string& address);

}  // namespace text
