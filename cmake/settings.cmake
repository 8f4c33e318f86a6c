# Built-in settings. None of them is a secret: the backend address and public
# key are empty in the delivered build and fetched at start.
set(LEDGRA_RUNTIME_MODE "authenticated" CACHE STRING "Built-in runtime mode")
set(LEDGRA_BACKEND_URL "" CACHE STRING "Built-in backend address (empty: fetched at start)")
set(LEDGRA_BACKEND_PUBLIC_KEY "" CACHE STRING "Built-in backend public key (empty: fetched at start)")
set(LEDGRA_MAKER_API_HOST "api.orvane.com" CACHE STRING "Host of the maker's API (runtime configuration)")
set(LEDGRA_PUBLISHABLE_KEY_PREFIX "sb_publishable_" CACHE STRING "Prefix of the backend's publishable keys")
set(LEDGRA_RELEASE_DOWNLOAD_HOST "downloads.orvane.com" CACHE STRING "Host of the mobile release catalog")
set(LEDGRA_DARK_IDENTITY_WORKSPACE_ID "" CACHE STRING "Workspace whose documents get a dark identity band (empty: none)")
set(LEDGRA_SIGN_ON_HOST "accounts.orvane.com" CACHE STRING "Host of the maker's single-sign-on service")
set(LEDGRA_PRODUCT_WEB_HOST "ledgra.orvane.com" CACHE STRING "Public web host of the product")
set(LEDGRA_YOUCAN_SELLER_HOST "seller-area.youcan.shop" CACHE STRING "Host of the YouCan seller area (product edit pages)")
set(LEDGRA_APPLICATION_PACKAGE_ID "com.orvane.ledgra" CACHE STRING "Application id that the mobile release catalog must name")
set(LEDGRA_PREFERRED_WORKSPACE_ID "" CACHE STRING "Workspace selected first when the user may choose it (lower-case UUID; empty: none)")
set(LEDGRA_PUBLIC_PRODUCT_HOST "www.orvane.com" CACHE STRING "Host of the maker's public product pages")
set(LEDGRA_MAKER_SHOP_WEB_HOST "vantro.orvane.com" CACHE STRING "Host of the maker's shop web application (shop creation)")
configure_file("${PROJECT_SOURCE_DIR}/cmake/ledgra_build_settings.h.in"
  "${PROJECT_BINARY_DIR}/generated/ledgra_build_settings.h" @ONLY)
