#include "mail/MailReader.h"

namespace tarvimo::mail {

// The reader itself lands in the next commit; this keeps the interface linkable meanwhile.
void ReadFiles(TStream& /*in*/, PartSink& /*sink*/, const ReadOptions& /*options*/) {}

} // namespace tarvimo::mail
