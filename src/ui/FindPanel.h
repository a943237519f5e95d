#pragma once
// The find and replace bar at the foot of the editor: what to find, what to put in
// its place, previous, next, replace, replace all, and a close icon. It only collects
// the user's wishes; the window searches (StackSearch) and edits.
#include <QWidget>

#include "Look.h"

class QLineEdit;
class QPushButton;

namespace varnel {
class Session;
}

namespace varnel::ui {

class FindPanel : public QWidget {
    Q_OBJECT
public:
    FindPanel(const Session& session, QWidget* parent);
    // Shows the bar, with the replace row or without, the find field taking the keys.
    void open(bool withReplace, const QString& seed);
    bool replacing() const { return replacing_; }
    QString needle() const;
    QString replacement() const;
    QLineEdit* findField() const { return find_; }
    QLineEdit* replaceField() const { return replace_; }
    QPushButton* replaceAllButton() const { return replaceAll_; }
    void retranslate();
    // The bar's height for one or two rows at the window's scale.
    int preferredHeight() const;

Q_SIGNALS:
    void findNext();
    void findPrevious();
    void replaceOne();
    void replaceAllRequested();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void place();

    const Session& session_;
    bool replacing_ = false;
    QLineEdit* find_;
    QLineEdit* replace_;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* replaceButton_;
    QPushButton* replaceAll_;
    Picture* close_;
};

}  // namespace varnel::ui
