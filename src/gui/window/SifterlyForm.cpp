#include "gui/window/SifterlyForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/list/LastSession.h"
#include "core/list/VersionStore.h"
#include "core/settings/FormPlacement.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsStore.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/FromWebForm.h"
#include "gui/dialogs/LabelsForm.h"
#include "gui/dialogs/SeqForm.h"
#include "gui/widgets/ProgramIcon.h"
#include "gui/widgets/SpeedBar.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/EndpointDispatch.h"
#include "gui/window/FilterBar.h"
#include "gui/window/ListCommands.h"
#include "gui/window/SendDispatch.h"
#include "gui/window/SessionKeeper.h"
#include "gui/window/SortedListView.h"

namespace sifterly {

namespace {

const char kFormName[] = "TSifterlyForm";

QScreen* screenOf(const QWidget* w) {
  QScreen* s = w->screen();
  return s ? s : QGuiApplication::primaryScreen();
}

}  // namespace

TSifterlyForm::TSifterlyForm(std::vector<std::string> args, QWidget* parent) : QMainWindow(parent) {
  setObjectName(kFormName);
  setWindowTitle("Sifterly");
  setWindowIcon(programIcon());
  ListView_ = new TSortedListView(FList, this);
  ListView_->setObjectName("ListView");
  // The filter bar, hidden at start, stands above the list.
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  FilterBar_ = new FilterBar(ListView_->shown(), ListView_->linkModel(), central);
  column->addWidget(FilterBar_);
  column->addWidget(ListView_, 1);
  setCentralWidget(central);
  FListCommands = new ListCommands(*this, *FilterBar_);
  BuildMenus();
  BuildSpeedBar();
  BuildPopup();
  BuildStatusBar();
  SetUpSafetyNet();

  connect(ListView_, &TSortedListView::enterPressed, this, [this] { miSendTo(0); });
  connect(ListView_, &TSortedListView::escapePressed, this, [this] { showMinimized(); });
  connect(ListView_, &TSortedListView::deletePressed, this,
          [this] { Command([this] { DeleteURL(); }); });
  connect(ListView_, &QAbstractItemView::doubleClicked, this, [this] { miSendTo(FListViewTag); });

  FSendDispatch = std::make_unique<TSendDispatch>(*this);
  FEndpointDispatch = std::make_unique<TEndpointDispatch>(*this);

  resize(kWidth, kHeight);
  if (QScreen* s = screenOf(this)) {
    const QRect area = s->availableGeometry();
    move(area.center() - QPoint(kWidth / 2, kHeight / 2));
  }
  FormCreate(args);
}

TSifterlyForm::~TSifterlyForm() {
  if (!placementSaved_) SavePlacement();
  FlushSession();
  FormDestroy();
  // The view's model listens to the list, which is a member and goes before
  // the widgets the base class deletes.
  delete ListView_;
  ListView_ = nullptr;
}

void TSifterlyForm::CreateDialogs() {
  if (!AboutBox_) AboutBox_ = new AboutBox(this);
  FSendDispatch->CreateDialogs();
  CreateFromWebForm(this);
  if (!LabelsForm_) LabelsForm_ = new TLabelsForm(Sifterly.DefaultLabels(), this);
  if (!SeqForm_) SeqForm_ = new TSeqForm(this);
}

QLabel* TSifterlyForm::StatusPanel(int index) const {
  return index >= 0 && index < 2 ? panels_[index] : nullptr;
}

void TSifterlyForm::SetStatusText(int index, const std::string& text) {
  QLabel* panel = StatusPanel(index);
  if (!panel) return;
  panel->setText(toDisplay(text));
  // Panel 0 is 100 pixels wide, and wider when its text needs it (a count of
  // a million rows), so that the count is never cut.
  if (index == 0) {
    // The text, the label's indent (half an "x" on each side at most) and the
    // frame around it.
    const QFontMetrics fm = panel->fontMetrics();
    const QMargins m = panel->contentsMargins();
    const int needed = fm.horizontalAdvance(panel->text()) +
                       fm.horizontalAdvance(QLatin1Char('x')) +
                       2 * (panel->frameWidth() + panel->margin()) + m.left() + m.right();
    panel->setFixedWidth(std::max(kCountPanelWidth, needed));
  }
}

void TSifterlyForm::UpdateCount() {
  SetStatusText(0, FList.CountText());
  // Rows the filter hides change the bar's "of" count without a change the
  // list view sees.
  if (FilterBar_) FilterBar_->UpdateCount();
}

void TSifterlyForm::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar");
  bar->setSizeGripEnabled(true);
  for (int i = 0; i < 2; ++i) {
    panels_[i] = new QLabel(bar);
    panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
    panels_[i]->setFrameShape(QFrame::StyledPanel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
    panels_[i]->setTextFormat(Qt::PlainText);
  }
  panels_[0]->setFixedWidth(kCountPanelWidth);
  panels_[1]->setMinimumWidth(1);
  bar->addWidget(panels_[0]);
  bar->addWidget(panels_[1], 1);
}

// --- start-up and end ---

void TSifterlyForm::FormCreate(const std::vector<std::string>& args) {
  // A failure ends the start-up steps where it happens; the window then
  // opens with what was set up so far.
  runShowingErrors([&] {
    SettingsStore::LoadSettings(settings(), Sifterly.Labels(), Sifterly.DefaultLabels());
    ShowOptions();
    DetectDownloadManagers();
    if (settings().Favorite > 0) UpdateSendControls();
    FFile.SetFileName({});
    if (!args.empty() && IsLinkListFile(args.front())) {
      FFile.LoadLinkList(args.front());
      SetCaptionFromFile();
      UpdateCount();
    }
  });
  ShowOptions();
}

void TSifterlyForm::ShowOptions() {
  Action("miIgnoreErrors")->setChecked(settings().IgnoreErrors);
  Action("miDirFromURL")->setChecked(settings().DirFromURL);
}

void TSifterlyForm::showEvent(QShowEvent* event) {
  if (!shownOnce_) {
    shownOnce_ = true;
    RestorePlacement();
    FormShow();
  }
  QMainWindow::showEvent(event);
}

void TSifterlyForm::FormShow() {
  QScreen* s = screenOf(this);
  if (!s) return;
  const int screenWidth = s->geometry().width();
  if (screenWidth < width()) {
    resize(screenWidth, height());
    move(0, y());
  }
}

void TSifterlyForm::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted() && !placementSaved_) SavePlacement();
  // The aria2 the program started for this session ends with the window.
  if (event->isAccepted()) FEndpointDispatch->EndSession();
}

void TSifterlyForm::FormDestroy() {
  runShowingErrors([&] { SettingsStore::SaveSettings(settings(), Sifterly.Labels()); });
}

int TSifterlyForm::PixelsPerInch() const {
  QScreen* s = screenOf(this);
  return s ? static_cast<int>(std::lround(s->logicalDotsPerInch())) : 96;
}

void TSifterlyForm::SavePlacement() {
  placementSaved_ = true;
  QScreen* s = screenOf(this);
  if (!s) return;
  runShowingErrors([&] {
    WindowPlacement p;
    p.ShowCmd = isMaximized()   ? WindowPlacement::kShowMaximized
                : isMinimized() ? WindowPlacement::kShowMinimized
                                : WindowPlacement::kShowNormal;
    p.PixelsPerInch = PixelsPerInch();
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    if (r.isValid()) p.NormPos = {{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}};
    p.Visible = isVisible();
    const QSize screen = s->geometry().size();
    FormPlacement::Save(FormPlacement::KeyOf(kFormName), p, screen.width(), screen.height());
    SpeedBarLayout::Save(FormPlacement::KeyOf(std::string(kFormName) + "SpeedBar"),
                         SpeedBar_->layoutToSave(p.PixelsPerInch));
  });
}

void TSifterlyForm::RestorePlacement() {
  QScreen* s = screenOf(this);
  if (!s) return;
  const QSize screen = s->geometry().size();
  const int ppi = PixelsPerInch();
  // The normal position and size come back only for the same screen
  // density; a maximised state always, a minimised one never.
  auto p = FormPlacement::Load(FormPlacement::KeyOf(kFormName), screen.width(), screen.height());
  if (p && p->PixelsPerInch == ppi && p->NormPos) {
    const auto& n = *p->NormPos;
    const QRect r(n[0], n[1], n[2] - n[0], n[3] - n[1]);
    if (r.width() > 0 && r.height() > 0 && r.intersects(s->virtualGeometry())) setGeometry(r);
  }
  // A window closed maximised opens maximised, over the normal placement
  // restored above, which it goes back to when the user restores it.
  if (p && p->ShowCmd == WindowPlacement::kShowMaximized)
    setWindowState(windowState() | Qt::WindowMaximized);
  if (auto l = SpeedBarLayout::Load(FormPlacement::KeyOf(std::string(kFormName) + "SpeedBar")))
    SpeedBar_->restoreLayout(*l, ppi);
}

void TSifterlyForm::SetCaptionFromFile() {
  setWindowTitle(toDisplay(FFile.Caption()));
}

}  // namespace sifterly
