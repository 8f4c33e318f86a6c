#include "features/physical_offers/presentation/physical_offer_review_page.h"
