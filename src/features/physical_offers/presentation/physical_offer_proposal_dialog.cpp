#include "features/physical_offers/presentation/physical_offer_proposal_dialog.h"
