// The preview pane on its own: how the beginning of a text file is decoded, and what is drawn
// for each kind of file, for a file that cannot be read and for one that is gone.
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringEncoder>
#include <QVBoxLayout>

#include "PreviewText.h"
#include "QorPreview.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Builds the bytes a file in the named encoding would hold, using Qt's QStringEncoder with a
// converter name such as "UTF-16LE" or "GB18030". The cases below then need no written-out bytes
// for those encodings.
QByteArray Encoded(const char* converter, const QString& text) {
    QStringEncoder encoder(converter);
    return encoder.encode(text);
}

TEST(PreviewTextTest, FindsTheEncoding) {
    const QString chinese = QStringLiteral("压缩包里的说明：第一行\n第二行");
    const QByteArray utf8 = chinese.toUtf8();
    // Each case pairs bytes with what decode must give: either an encoding and its text, or no
    // encoding at all when decode must refuse. Cases that begin with a mark expect the mark to be
    // gone from the text. The cut case drops the last UTF-8 byte of the final character, a
    // three-byte one. It expects decode to succeed with that whole character left off, not to
    // refuse.
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<TextEncoding> encoding;
        QString text;
    } cases[] = {
        {"UTF-8", utf8, TextEncoding::Utf8, chinese},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, TextEncoding::Utf8, chinese},
        {"UTF-16LE with its mark", "\xFF\xFE" + Encoded("UTF-16LE", chinese), TextEncoding::Utf16LE,
         chinese},
        {"UTF-16BE with its mark", "\xFE\xFF" + Encoded("UTF-16BE", chinese), TextEncoding::Utf16BE,
         chinese},
        {"GBK", Encoded("GBK", chinese), TextEncoding::Gb18030, chinese},
        {"GB18030 beyond GBK", Encoded("GB18030", QStringLiteral("𠀀 and 中")),
         TextEncoding::Gb18030, QStringLiteral("𠀀 and 中")},
        {"cut in the middle of a character", utf8.left(utf8.size() - 1), TextEncoding::Utf8,
         chinese.left(chinese.size() - 1)},
        {"ASCII", "plain", TextEncoding::Utf8, "plain"},
        {"binary",
         QByteArray("\x7f"
                    "ELF\0\0\x01",
                    7),
         std::nullopt,
         {}},
        {"no encoding fits", "\xFF\xFF\xFF\xFF", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PreviewText> decoded = PreviewText::decode(c.bytes);
        // An ASSERT, because the dereferences below need a value. A mismatch in presence therefore
        // ends the whole test, not only this case.
        ASSERT_EQ(decoded.has_value(), c.encoding.has_value());
        if (!decoded)
            continue;
        EXPECT_EQ(decoded->encoding, *c.encoding);
        EXPECT_EQ(decoded->text, c.text);
    }
}

// Writes kMaxBytes plus 4096 'x' bytes. Each is one ASCII character, so a read capped at kMaxBytes
// bytes gives exactly kMaxBytes characters. A file that does not exist must give no value at all,
// not empty text.
TEST(PreviewTextTest, ReadsOnlyTheBeginningOfALargeFile) {
    TempDir dir;
    WriteFile(dir / "big.txt", std::string(PreviewText::kMaxBytes + 4096, 'x'));
    const std::optional<PreviewText> read = PreviewText::read(Q(dir / "big.txt"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text.size(), PreviewText::kMaxBytes);
    EXPECT_FALSE(PreviewText::read(Q(dir / "missing.txt")));
}

class PreviewPaneTest : public ShellTest {
protected:
    // Each test gets a shown 500×500 host whose vertical layout is owned by host through its
    // parent argument. Host is the widget openPreview is given to place the pane in.
    void SetUp() override {
        ShellTest::SetUp();
        host.resize(500, 500);
        new QVBoxLayout(&host);
        host.show();
    }

    TempDir dir;
    QWidget host;
};

TEST_F(PreviewPaneTest, DrawsEachKindAndTheFactsOfTheRest) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(Q(dir / "red.png")));
    WriteFile(dir / "notes.txt", "hello");
    WriteFile(dir / "broken.png", "not a picture at all");
    WriteFile(dir / "broken.pdf", "%PDF-1.4 cut short");
    WriteFile(dir / "data.bin", std::string("\x00\x01\x02\x03", 4));
    const struct {
        const char* file;
        PreviewKind kind;
        bool unreadable;
    } cases[] = {
        {"notes.txt", PreviewKind::Text, false},  {"red.png", PreviewKind::Image, false},
        {"data.bin", PreviewKind::Facts, false},  {"broken.png", PreviewKind::Facts, true},
        {"broken.pdf", PreviewKind::Facts, true},
    };
    // One pane serves every case in turn, so each openPreview must replace what the case before it
    // showed.
    QorPreview pane;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        pane.openPreview(QUrl::fromLocalFile(Q(dir / c.file)), c.file, &host,
                         "inside/" + QString(c.file));
        EXPECT_TRUE(pane.isPlaced());
        EXPECT_EQ(pane.shownKind(), c.kind);
        if (c.kind != PreviewKind::Facts)
            continue;
        // Only labels that would show along with the pane are gathered. Text left in hidden labels
        // by an earlier case therefore cannot satisfy the checks.
        const QStringList texts = [&] {
            QStringList all;
            for (QLabel* label : pane.factsPage()->findChildren<QLabel*>())
                if (label->isVisibleTo(&pane))
                    all << label->text();
            return all;
        }();
        // broken.png and broken.pdf carry the extensions of drawable kinds but not their content,
        // so they fall back to facts with the unreadable line. data.bin is facts without that
        // line.
        EXPECT_TRUE(texts.contains(c.file));
        EXPECT_TRUE(texts.contains("inside/" + QString(c.file))) << "the path in the archive";
        EXPECT_EQ(texts.contains(Tr("QorPreview", "无法预览此文件的内容")), c.unreadable);
    }
    // After closing, isPlaced must be false again.
    pane.closePreview();
    EXPECT_FALSE(pane.isPlaced());
}

// The second open names a file that was never written. The pane must keep the first item's title
// and text rather than clearing them.
TEST_F(PreviewPaneTest, AMissingFileKeepsWhatWasShown) {
    WriteFile(dir / "notes.txt", "hello");
    QorPreview pane;
    pane.openPreview(QUrl::fromLocalFile(Q(dir / "notes.txt")), "notes.txt", &host);
    pane.openPreview(QUrl::fromLocalFile(Q(dir / "gone.txt")), "gone.txt", &host);
    EXPECT_EQ(pane.currentItem().previewItemTitle(), "notes.txt");
    EXPECT_EQ(pane.textView()->toPlainText(), "hello");
}

} // namespace
} // namespace qorvex::test
