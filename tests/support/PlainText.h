// Texts from outside a program (settings, tournament files, file names) as markup: the cases,
// and checks that no label or message box reads them as such.
#pragma once

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

// One row per kind of markup a received file may hold. The picture does not exist, so a label
// that read it as markup would only try to load it.
inline void MarkupRows() {
    QTest::addColumn<QString>("text");
    QTest::newRow("bold") << QStringLiteral("<b>Кубок</b>");
    QTest::newRow("picture") << QStringLiteral("<img src=\"missing.png\">");
    QTest::newRow("link") << QStringLiteral("<a href=\"x\">Кубок</a>");
    QTest::newRow("entity") << QStringLiteral("Кубок &amp; <i>Лига</i>");
    QTest::newRow("lone <") << QStringLiteral("Кубок <Лига");
}

// All of them at once, as a relative path (the closing tags' slashes make folders of it).
inline QString MarkupPath() {
#ifdef Q_OS_WIN
    // Windows names hold no angle brackets; entities still read differently as markup.
    return QStringLiteral("&lt;b&gt;Б&lt;&#47;b&gt; &amp; &#60;");
#else
    return QStringLiteral("<b>Б</b><img src=missing.png><a href=x>a</a> &amp; <");
#endif
}

// The labels of every window that would read a text as markup, by object name. The labels of
// Qt's own file and colour dialogs hold only Qt's own texts and are left out.
inline QStringList LabelsReadingMarkup() {
    QStringList out;
    for (QWidget* w : QApplication::allWidgets()) {
        const auto* label = qobject_cast<QLabel*>(w);
        if (!label || label->textFormat() == Qt::PlainText)
            continue;
        bool ownDialog = false;
        for (QWidget* p = label->parentWidget(); p && !ownDialog; p = p->parentWidget())
            ownDialog = qobject_cast<QFileDialog*>(p) || qobject_cast<QColorDialog*>(p);
        if (!ownDialog)
            out << label->objectName() + u'=' + label->text();
    }
    return out;
}

// The label draws its text as it stands: at least as wide as the written text, where markup
// read as such ("<b>x</b>" as a bold "x") would be drawn narrower.
inline bool ShownAsWritten(const QLabel* label, const QString& text) {
    return label->text() == text && label->textFormat() == Qt::PlainText &&
           label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(text);
}

// While alive, records every picture or other resource that a text read as markup asks for.
class ResourceLoads {
public:
    ResourceLoads() {
        QTextDocument::setDefaultResourceProvider([this](const QUrl& url) {
            urls << url.toString();
            return QVariant();
        });
    }
    ~ResourceLoads() { QTextDocument::setDefaultResourceProvider({}); }
    ResourceLoads(const ResourceLoads&) = delete;
    ResourceLoads& operator=(const ResourceLoads&) = delete;

    QStringList urls;
};

// Paints every window, as the screen would, so that anything a text asks for is asked for now.
inline void PaintAllWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->grab();
}
