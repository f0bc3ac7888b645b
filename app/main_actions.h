// The main window's commands: its actions, the menu bar and the toolbar.
#pragma once

#include <QList>
#include <QObject>

class QAction;
class QPlainTextEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;

namespace quendra {

struct RunPattern;

/// The commands of the main window as the operator reaches them: the actions, the menus File,
/// Edit, Work, Options, Setup and Help, and the toolbar (new, open, save, cut, copy, paste,
/// print, data text, then Run, Pause and Stop). Built into `window` at construction; the window
/// connects the handlers. Cut, Copy and Paste act on the focused text control and follow its
/// selection and the clipboard by themselves.
///
/// Each action and control has the Qt object name older notes know it by ("Run1", "BitBtn1").
class MainActions : public QObject {
    Q_OBJECT
public:
    explicit MainActions(QMainWindow& window);

    /// Run, Pause and Stop, buttons and menu items alike, as `pattern` says.
    void showRunPattern(const RunPattern& pattern);
    /// Setup > Device setup is available only while no measurement runs or is paused; otherwise
    /// the item is disabled and its tip says why.
    void showDeviceSetupAvailable(bool available);
    /// Cut, Copy and Paste follow the selection of every line edit of the window and of `memos`
    /// from now on (called once the window's controls exist).
    void followTextControls(const QList<QPlainTextEdit*>& memos);
    /// Adds a command at the end of the Work menu (after a separator) and of the toolbar, its
    /// button named `buttonName`.
    void addWorkCommand(QAction* action, const QString& buttonName);

    // File
    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* printerSetupAction = nullptr;
    QAction* printAction = nullptr;
    QAction* exitAction = nullptr;
    // Edit
    QAction* cutAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* viewDataTextAction = nullptr;
    // Work
    QAction* runAction = nullptr;
    QAction* pauseAction = nullptr;
    QAction* stopAction = nullptr;
    QAction* setZeroLineAction = nullptr;
    // Options (checkable; the settings keep their marks)
    QAction* stopAtMaxTimeAction = nullptr;
    QAction* changeRangeAction = nullptr;
    QAction* detectorOffAction = nullptr;
    QAction* stopOnGapAction = nullptr;
    // Setup and Help
    QAction* graphSetupAction = nullptr;
    QAction* deviceSetupAction = nullptr;
    QAction* helpIndexAction = nullptr;
    QAction* aboutAction = nullptr;

    // Toolbar buttons that are not an action's own: Print, View data text, Run, Pause and Stop.
    QToolButton* printButton = nullptr;
    QToolButton* dataTextButton = nullptr;
    QToolButton* runButton = nullptr;
    QToolButton* pauseButton = nullptr;
    QToolButton* stopButton = nullptr;

private:
    void buildActions();
    void buildToolBar();
    void buildMenus();
    void connectEditActions();
    /// Cut, Copy and Paste are enabled as the focused text control and the clipboard allow.
    void updateEditActions();

    QMainWindow& window_;
    QToolBar* toolBar_ = nullptr;
    QMenu* workMenu_ = nullptr;
    QMenu* setupMenu_ = nullptr;

    /// Draws Run, Pause and Stop in the colours of the window's palette.
    void showGlyphs();
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quendra
