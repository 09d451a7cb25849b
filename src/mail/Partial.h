#pragma once
// MIME message/partial (RFC 2046 section 5.2.2): a message too large for one mail travels as
// several, each "Content-Type: message/partial; id=...; number=N; total=T" (total needed only on
// the last). The bodies joined in number order make the whole message, whose own headers open
// the first body; it is then read like any other message.
#include <memory>

#include "mail/Body.h"
#include "mail/Headers.h"

namespace tarvimo::mail {

// The body of one fragment when `type` is a usable message/partial (an id and a number of at
// least 1); `info` gets the join key and numbers. nullptr otherwise.
[[nodiscard]] std::unique_ptr<Body> OpenPartial(const FieldValue& type, PartInfo& info);

} // namespace tarvimo::mail
