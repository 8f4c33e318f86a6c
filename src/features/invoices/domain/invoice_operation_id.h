#pragma once

#include <QString>

namespace ledgra {

class SecureRandomSource;

// A version-4 UUID from 16 secure random bytes, lower case: the identity of
// one invoice being prepared. StateException "Source aléatoire indisponible."
// when the source gives fewer bytes.
QString newInvoiceOperationId(SecureRandomSource &random);

} // namespace ledgra
