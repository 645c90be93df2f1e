#pragma once

#include <string>

namespace datalace
{

// The user-info text of "scheme://userinfo@host..." as written (empty when there is none).
std::string rawUserInfo(const std::string& uriText);

// `message` with every occurrence of the user info (as written and decoded) replaced by
// "***", so that credentials never reach error texts or logs.
std::string redactCredentials(std::string message, const std::string& userInfo);

} // namespace datalace
