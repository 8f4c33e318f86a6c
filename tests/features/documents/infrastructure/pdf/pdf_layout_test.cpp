#include "pdf_test_support.h"

#include "features/documents/infrastructure/pdf/pdf_errors.h"

#include <gtest/gtest.h>

namespace ledgra::pdf {
namespace {

using testing::documentFonts;

TEST(PdfLayout, Smoke) {
    Document document{documentFonts(), {}, {}};
    document.sections.append(Section{PageFormat::a4(Insets::all(millimetres(12))),
                                     {text(QStringLiteral("Bonjour"), TextStyle{})}, {}, {}});
    const auto written = writePdf(document);
    EXPECT_TRUE(written.bytes.startsWith("%PDF-"));
}

} // namespace
} // namespace ledgra::pdf
