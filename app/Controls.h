// The two kinds of control whose events Qt's QLabel does not raise: a
// picture that reports the pointer moving over it, and a label that reports
// a click.
#pragma once

#include <QLabel>
#include <QMouseEvent>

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
