/*
 * Runs the export download against a fake save dialog and a temporary folder. The fake answers
 * with the path a test has set and records the names and filters it was offered. A download ends
 * in one of three ways: a confirmation text after writing, no value when the dialog is cancelled,
 * or a StateException. The fixture holds the folder and the dialog, so a test must set the path
 * before it calls download.
 */
#include "features/catalog/infrastructure/catalog_export_download_native.h"

#include "app/root/document_dialog_fakes.h"
#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "failure_text.h"
#include "features/catalog/catalog_test_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

CatalogLabelExportFile fileNamed(const QString &name) {
    CatalogLabelExportFile file;
    file.name = name;
    // The type stays zip even for names ending in .xlsx, so the filter checks below show that the
    // filter follows the name.
    file.mimeType = u"application/zip"_s;
    file.bytes = QByteArray("PK\x03\x04 workbook");
    return file;
}

// GoogleTest builds a new fixture for each test, so the folder starts empty and the recorded lists
// start at zero.
struct DownloadTest : ::testing::Test {
    QTemporaryDir folder;
    std::shared_ptr<test::AnsweringSaveDialog> dialog = std::make_shared<test::AnsweringSaveDialog>();

    std::optional<QString> download(const CatalogLabelExportFile &file) {
        return test::awaitTask(downloadCatalogLabels(file, dialog));
    }
};

TEST_F(DownloadTest, OffersTheFileUnderItsOwnNameAndWritesItWhole) {
    dialog->path = folder.filePath(u"choisi.zip"_s);
    EXPECT_EQ(download(fileNamed(u"Ledgra_Produits_Lots.zip"_s)), u"Fichier enregistré"_s);
    EXPECT_EQ(dialog->suggested, QStringList{u"Ledgra_Produits_Lots.zip"_s});
    EXPECT_EQ(dialog->filters, QStringList{u"Excel / lots d’étiquettes (*.zip)"_s});
    QFile written(*dialog->path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The bytes do not depend on the name, so a file built under another name serves as the
    // reference.
    EXPECT_EQ(written.readAll(), fileNamed(u"x.zip"_s).bytes);

    dialog->path = folder.filePath(u"Ledgra_Produits.xlsx"_s);
    EXPECT_EQ(download(fileNamed(u"Ledgra_Produits.xlsx"_s)), u"Fichier enregistré"_s);
    // The fake keeps earlier filters, so the second download is read from the end of the list.
    EXPECT_EQ(dialog->filters.last(), u"Excel / lots d’étiquettes (*.xlsx)"_s);
}

TEST_F(DownloadTest, ACancelledDialogWritesNothing) {
    // An empty path stands for a cancelled dialog.
    dialog->path.reset();
    bool wrote = false;
    const CatalogExportFileWriter writer = [&](QString, QByteArray) -> QCoro::Task<void> {
        wrote = true;
        // Makes the lambda a coroutine; without it the body would have no task to return.
        co_return;
    };
    EXPECT_EQ(test::awaitTask(downloadCatalogLabels(fileNamed(u"Ledgra_Produits.xlsx"_s), dialog, writer)),
              std::nullopt);
    EXPECT_FALSE(wrote);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(DownloadTest, AFailedWriteIsAFailureAndLeavesNoFile) {
    // The folder "absent" does not exist. The emptiness check below also proves that the failed
    // write did not create it.
    dialog->path = folder.filePath(u"absent/Ledgra_Produits.xlsx"_s);
    EXPECT_EQ(test::messageOf<StateException>([&] { download(fileNamed(u"Ledgra_Produits.xlsx"_s)); }),
              u"Le fichier d’export n’a pas pu être écrit."_s);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(DownloadTest, OnlyAPlainFileNameIsEverSuggested) {
    // A usable path is set, so the failures below can only come from the name.
    dialog->path = folder.filePath(u"x.xlsx"_s);
    for (const QString &name : {u"../Ledgra_Produits.xlsx"_s, u"sub/Ledgra.xlsx"_s, u"C:\\Ledgra.zip"_s,
                                u".xlsx"_s, u"Ledgra.pdf"_s, QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(test::messageOf<StateException>([&] { download(fileNamed(name)); }),
                  u"Sortie Excel locale invalide."_s);
    }
    // The name is checked before the dialog opens, so none of the six names reaches the user.
    EXPECT_EQ(dialog->asked, 0);
}

} // namespace
} // namespace ledgra
