#pragma once

#include "features/shop_operations/domain/shop_operation.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace ledgra {

// Asks before a shop is switched: true only for "Enregistrer"; "Annuler", the
// close button, Esc and a press beside the dialog all answer false.
QCoro::Task<bool> confirmShopOperation(QWidget *context, ShopOperation shop);

} // namespace ledgra
