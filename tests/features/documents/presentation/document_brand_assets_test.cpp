/*
 * Drives DocumentBrandAssets through import, recolour, remove and restore, using real image bytes
 * and a fake file dialog. The section does not keep a change by itself: it hands a new
 * presentation to its callback, and the host stores it and gives it back through setPresentation
 * before the next step. Beside the presentation, the section remembers the source image of a slot,
 * from which recolours start and to which restore returns; a new revision clears that memory.
 * Failed imports are read from the message area installed on the window.
 */
#include "features/documents/presentation/document_brand_assets.h"
#include "features/documents/presentation/document_brand_color_picker.h"
#include "features/documents/presentation/document_brand_image_normalizer.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "core/platform/ledgra_document_dialogs.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_message_area.h"
#include "dialog_answerer.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace ledgra {
namespace {

using test::processEvents;
using Action = DocumentBrandAssets::Action;

// Stands in for the system file dialog: it replays answer and records what it was asked for. It
// returns without awaiting anything, and an answer of nullopt, the default, plays a cancelled
// dialog.
class FakeFiles final : public LedgraOpenFileDialog {
public:
    std::optional<QString> answer;
    QString label;
    QStringList extensions;
    int asked = 0;

    QCoro::Task<std::optional<QString>> chooseFile(QString groupLabel, QStringList offered) override {
        ++asked;
        label = groupLabel;
        extensions = offered;
        co_return answer;
    }
};

QByteArray pngOf(const QImage &picture) {
    return document_brand_image::encodePng(picture, 9);
}

// An opaque 50 by 20 block inside a transparent margin of 5 pixels, so the tints work on a picture
// that has both kinds of pixel.
QImage logoPicture() {
    QImage picture(60, 30, QImage::Format_RGBA8888);
    picture.fill(Qt::transparent);
    for (int y = 5; y < 25; ++y) {
        for (int x = 5; x < 55; ++x) {
            picture.setPixelColor(x, y, QColor(200, 40, 40, 255));
        }
    }
    return picture;
}

// Only website_qr holds an image, stored as base64 text in the brand map; logo, stamp and
// signature start empty. The A4 set holds phone and the POS set holds author, so a mix-up of the
// two sets would show.
DocumentPresentation sample(qint64 revision = 4) {
    return DocumentPresentation(u"retail"_s,
                                DocumentTextMap{{u"name"_s, u"Kora"_s},
                                                {u"website_qr"_s, QString::fromLatin1(pngOf(logoPicture()).toBase64())}},
                                {u"phone"_s}, {u"author"_s}, {}, {}, revision);
}

// The window owns the section through its layout and parent. It is declared after files and is
// therefore destroyed before it, so the section does not outlive the dialog it was given.
struct AssetsHost : ::testing::Test {
    QTemporaryDir folder;
    FakeFiles files;
    std::unique_ptr<QWidget> window;
    DocumentBrandAssets *assets = nullptr;
    DocumentPresentation current = sample();
    bool enabled = true;
    int changes = 0;

    void open(const DocumentPresentation &presentation, bool enable = true) {
        current = presentation;
        enabled = enable;
        window = std::make_unique<QWidget>();
        window->resize(900, 1200);
        auto *layout = new QVBoxLayout(window.get());
        assets = new DocumentBrandAssets(
            current,
            [this](const DocumentPresentation &next) {
                // Runs while the section is still handling the action. The lambda captures this,
                // not the pointer, so it finds assets filled in although it is passed to the
                // constructor that creates the object.
                ++changes;
                current = next;
                assets->setPresentation(current, enabled);
            },
            enabled, files, window.get());
        layout->addWidget(assets);
        // message() and the clearMessage() calls look the area up from the section, so it has to
        // be installed before any of them runs.
        LedgraMessageArea::install(window.get());
        window->show();
        processEvents();
    }
    // The QFile closes when it goes out of scope, so the bytes are on disk before the returned
    // path is used.
    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    LedgraActionButton *button(const QString &key, Action action) const { return assets->button(key, action); }
    // A slot may have no button at all for an action, which counts as not offered. isVisible()
    // also depends on the window being shown, as open() does.
    bool offered(const QString &key, Action action) const {
        LedgraActionButton *b = button(key, action);
        return b && b->isVisible();
    }
    QString message() const { return LedgraMessageArea::of(assets)->message(); }
    // The answer has to be in place before the click, because the click is what asks for the file.
    // Pass nullopt to play a cancel.
    void importFile(const QString &key, const std::optional<QString> &path) {
        files.answer = path;
        button(key, Action::import)->click();
        processEvents();
    }
};

TEST_F(AssetsHost, AnImportStoresABoundedPngAndTurnsItsFieldOn) {
    open(sample().withA4Fields({u"phone"_s}));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "JPEG").write(QImage(2400, 1600, QImage::Format_RGB32));
    // JPEG bytes under a .png name: the import must go by the content. The picture is left
    // unfilled since only its size is checked.
    importFile(u"stamp"_s, write(u"cachet.png"_s, jpeg));
    EXPECT_EQ(files.label, u"Images PNG et JPEG"_s);
    EXPECT_EQ(files.extensions, (QStringList{u"png"_s, u"jpg"_s, u"jpeg"_s}));
    ASSERT_EQ(changes, 1);
    const std::optional<QByteArray> stored = current.image(u"stamp"_s);
    ASSERT_TRUE(stored);
    // 2400 by 1600 is halved to 1200 by 800, which keeps the 3:2 shape.
    EXPECT_EQ(QImage::fromData(*stored, "PNG").size(), QSize(1200, 800));
    // stamp was in neither set before the import; phone was the only A4 field and author the only
    // POS field.
    EXPECT_TRUE(current.a4Fields().contains(u"stamp"_s));
    EXPECT_TRUE(current.posFields().contains(u"stamp"_s));
    EXPECT_TRUE(offered(u"stamp"_s, Action::restore));
    EXPECT_TRUE(offered(u"stamp"_s, Action::recolour));
    EXPECT_FALSE(assets->isBusy());
    EXPECT_EQ(message(), QString());
}

TEST_F(AssetsHost, EveryRefusalEndsInOneMessageAndACancelInNone) {
    open(sample());
    importFile(u"logo"_s, std::nullopt);
    // Shows that the dialog was really reached, so the empty message comes from the cancel and not
    // from a click that did nothing.
    EXPECT_EQ(files.asked, 1);
    EXPECT_EQ(message(), QString());
    // Three ways to fail: GIF bytes named as PNG, a JPEG signature followed by enough zeros to
    // pass the size limit by 3 bytes, and a path where no file was written.
    const QString refused[] = {
        write(u"anim.png"_s, QByteArrayLiteral("GIF89a\x08\x00\x08\x00\x80\x00\x00")),
        write(u"big.jpg"_s, QByteArrayLiteral("\xFF\xD8\xFF") + QByteArray(document_brand_image::kMaxFileBytes, 0)),
        folder.filePath(u"missing.png"_s),
    };
    for (const QString &path : refused) {
        // Without clearing, the message left by the previous file would satisfy the check for the
        // next one.
        LedgraMessageArea::of(assets)->clearMessage();
        importFile(u"logo"_s, path);
        EXPECT_EQ(message(), QString::fromUtf8(DocumentBrandAssets::kRefused)) << path.toStdString();
        EXPECT_FALSE(assets->isBusy());
    }
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(assets->sources().isEmpty());
}

TEST_F(AssetsHost, RemovingKeepsBothSetsAndQrSlotsAreNotRecoloured) {
    open(sample().withA4Fields({u"website"_s}).withPosFields({u"website"_s}));
    EXPECT_FALSE(offered(u"website_qr"_s, Action::recolour));
    // The QR slot has no recolour button at all, rather than a hidden one, so callers of button()
    // must expect a null pointer.
    EXPECT_EQ(button(u"website_qr"_s, Action::recolour), nullptr);
    EXPECT_TRUE(offered(u"website_qr"_s, Action::remove));
    EXPECT_FALSE(offered(u"logo"_s, Action::remove));
    EXPECT_FALSE(offered(u"logo"_s, Action::recolour));
    EXPECT_FALSE(offered(u"website_qr"_s, Action::restore));
    button(u"website_qr"_s, Action::remove)->click();
    EXPECT_FALSE(current.brand().contains(u"website_qr"_s));
    // Removing the picture takes only its own brand key away. The website field it belongs beside
    // stays switched on in both sets.
    EXPECT_EQ(current.a4Fields(), DocumentTextSet{u"website"_s});
    EXPECT_EQ(current.posFields(), DocumentTextSet{u"website"_s});
    EXPECT_FALSE(offered(u"website_qr"_s, Action::remove));
}

TEST_F(AssetsHost, RecoloursStartFromTheSourceAndTheOriginalComesBack) {
    open(sample());
    const QByteArray imported = pngOf(logoPicture());
    importFile(u"logo"_s, write(u"logo.png"_s, imported));
    const std::optional<QByteArray> source = current.image(u"logo"_s);
    ASSERT_TRUE(source);
    assets->recolour(u"logo"_s, u"#C62828"_s);
    assets->recolour(u"logo"_s, u"#00897B"_s);
    // The expected image is the source tinted once with the second colour. A tint laid over the
    // first tint would break this check.
    EXPECT_EQ(current.image(u"logo"_s), tintDocumentBrandImage(*source, u"#00897B"_s));
    button(u"logo"_s, Action::restore)->click();
    EXPECT_EQ(current.image(u"logo"_s), source);

    // A new revision forgets the sources: the current image becomes the next one.
    assets->recolour(u"logo"_s, u"#C62828"_s);
    // Everything but the revision is copied, 4 becoming 5, so the lost restore button can only
    // come from the new revision number.
    const DocumentPresentation saved(current.model(), current.brand(), current.a4Fields(), current.posFields(), {},
                                     {}, current.revision() + 1);
    current = saved;
    assets->setPresentation(saved, true);
    EXPECT_FALSE(offered(u"logo"_s, Action::restore));
    const QByteArray red = *current.image(u"logo"_s);
    assets->recolour(u"logo"_s, u"#00897B"_s);
    EXPECT_EQ(assets->sources().value(u"logo"_s), red);
    EXPECT_TRUE(offered(u"logo"_s, Action::restore));
}

TEST_F(AssetsHost, ATintOutsideTheImageLimitsChangesNothing) {
    open(sample());
    importFile(u"signature"_s, write(u"signature.png"_s, pngOf(logoPicture())));
    const DocumentPresentation before = current;
    const int changesBefore = changes;
    // Plays a tint whose result is 1601 pixels wide. Such a result is dropped in the same quiet
    // way as the exception thrown by the second tint: no callback and no message.
    const QByteArray tooWide = pngOf(QImage(1601, 2, QImage::Format_RGBA8888));
    assets->setTint([&](const QByteArray &, const QString &) { return tooWide; });
    assets->recolour(u"signature"_s, u"#00897B"_s);
    assets->setTint([](const QByteArray &, const QString &) -> QByteArray { throw FormatException(u"PNG attendu"_s); });
    assets->recolour(u"signature"_s, u"#00897B"_s);
    EXPECT_EQ(changes, changesBefore);
    EXPECT_EQ(current, before);
    EXPECT_EQ(message(), QString());
}

TEST_F(AssetsHost, TheRecolourDialogAppliesThePickedColour) {
    open(sample());
    importFile(u"signature"_s, write(u"signature.png"_s, pngOf(logoPicture())));
    const QByteArray source = *current.image(u"signature"_s);
    QString title;
    // Created before the click so that it is already waiting when the dialog opens. An ASSERT
    // inside the lambda leaves only the lambda, not the test.
    test::DialogAnswerer<LedgraDialog> answer([&](LedgraDialog &dialog) {
        title = dialog.titleRow()->title();
        auto *picker = dialog.findChild<DocumentBrandColorPicker *>(u"brand-image-color"_s);
        ASSERT_NE(picker, nullptr);
        // The picker starts on this dark grey rather than on a colour taken from the red test
        // logo.
        EXPECT_EQ(picker->value(), u"#202020"_s);
        picker->swatch(u"#1565C0"_s)->click();
        EXPECT_EQ(picker->value(), u"#1565C0"_s);
        dialog.findChild<LedgraActionButton *>(u"brand-image-color-apply"_s)->click();
    });
    button(u"signature"_s, Action::recolour)->click();
    ASSERT_TRUE(answer.wait());
    processEvents();
    EXPECT_EQ(title, u"Couleur du signature"_s);
    EXPECT_EQ(current.image(u"signature"_s), tintDocumentBrandImage(source, u"#1565C0"_s));
}

TEST_F(AssetsHost, ADisabledSectionDisablesEveryButton) {
    open(sample(), false);
    for (const auto &slot : DocumentBrandAssets::imageSlots()) {
        for (const Action action : {Action::import, Action::recolour, Action::remove, Action::restore}) {
            // Skips the combinations without a button, such as the recolour of a QR slot.
            if (LedgraActionButton *b = button(slot.key, action)) {
                EXPECT_FALSE(b->isEnabled()) << slot.key.toStdString();
            }
        }
    }
    // The click lands on a disabled button, so the dialog must not be asked even though an
    // importable file is ready.
    importFile(u"logo"_s, write(u"logo.png"_s, pngOf(logoPicture())));
    EXPECT_EQ(files.asked, 0);
}

TEST(BrandAssetsScreens, RenderInBothThemesAndWidths) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    // Static so that the lambda, which captures nothing, can still use it, and so that it lives on
    // after this function while widgets may refer to it.
    static FakeFiles files;
    test::saveScreenshots(u"brand-assets"_s, [](int) {
        const DocumentPresentation presentation = sample().withBrand(
            sample().brand().with(u"logo"_s, QString::fromLatin1(pngOf(logoPicture()).toBase64())));
        return new DocumentBrandAssets(presentation, {}, true, files);
    });
    processEvents();
}

} // namespace
} // namespace ledgra
