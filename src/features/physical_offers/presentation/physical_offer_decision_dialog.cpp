#include "features/physical_offers/presentation/physical_offer_decision_dialog.h"
