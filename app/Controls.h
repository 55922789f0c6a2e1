// Controls that Qt lacks as such: a picture that reports the pointer moving
// over it, a label that reports a click, and an open dialog that remembers
// the file chosen last.
#pragma once

#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QString>

#include <string_view>

// The check's texts, UTF-16 as Qt's.
inline QString Text(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);

signals:
    void MouseMove(QMouseEvent* event);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* parent);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TOpenDialog(QWidget* parent);

    // Runs the dialog; true when a file was chosen, now in FileName. A
    // cancelled run leaves FileName as it was.
    bool Execute();

    QString FileName;

protected:
    void done(int result) override;
};
