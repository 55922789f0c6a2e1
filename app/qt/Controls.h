// The Qt window's controls: those that Qt lacks as such (a picture that
// reports the pointer moving over it, a field that takes a paste whole, a
// label that reports a click, an open dialog that remembers the file
// chosen last), and the window's controls made from the control table.
#pragma once

#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QString>

#include <string_view>

// The check's texts, UTF-16 as Qt's.
inline QString Text(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A control's name in the table, as its object name.
inline QString Name(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// The window's font: "MS Sans Serif" 8 points where it draws true.
QFont WindowFont();

class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);

    // A picture that does something: reached with Tab, pressed with Space
    // or Enter, named for screen readers, which can press it too.
    void MakePressable(const QString& name);
    bool Pressable() const { return focusPolicy() != Qt::NoFocus; }

signals:
    void MouseMove(QMouseEvent* event);
    void Pressed();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// An edit field that takes a paste or a dropped text whole and at once,
// however long: Qt's own insertion copies the rest of the text for every
// character, which holds the window for minutes on a long list.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);

    // In place of the selection, as typing would; the caret after it.
    void InsertWhole(const QString& text);

signals:
    // After the change that a paste (or a text dropped) made.
    void Pasted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void PasteWhole(QClipboard::Mode mode);
};

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* parent);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A read's progress as screen readers hear it: the result field says it in
// words for the eyes, so this bar lies behind the field and draws nothing.
class TSpokenProgress : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override {}
};

class QAccessibleInterface;

// Screen readers' view of the pressable pictures and of the link: a button
// and a link, each with the action that a click has.
QAccessibleInterface* PressableAccessible(const QString& className, QObject* object);

class TOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TOpenDialog(QWidget* parent);

    // Runs the dialog; true when a file was chosen, now in FileName. A
    // cancelled run leaves FileName as it was. It opens on `chosen` (the
    // file the window holds, or a folder to choose in), else on the last
    // file it gave, else in the person's downloads folder; the usual
    // places beside.
    bool Execute(const QString& chosen = {});

    QString FileName;

protected:
    void done(int result) override;
};
