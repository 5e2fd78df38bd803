#include "platform/qt/SaveDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>

#include "platform/qt/ModalDialog.h"
#include "platform/qt/PreviewPicture.h"
#include "platform/qt/ThreadStartWatch.h"

namespace platform::qt {
namespace {

constexpr int kPreviewSide = 160;
// On Windows these flags hand the dialog a template and a hook procedure;
// here they stand for what the program's template and hook add: the
// picture pane, and the dialog's place on the screen.
constexpr std::uint32_t kWithPicturePane = OFN_ENABLETEMPLATE;
constexpr std::uint32_t kPlacedOnScreen = OFN_ENABLEHOOK;
const QString kPreviewName = QStringLiteral("picturePreview");

// Windows pairs a description with patterns separated by ';'; Qt reads the
// patterns from parentheses at the end of one text, separated by blanks.
QString NameFilterOf(const std::pair<std::string, std::string>& filter) {
  const QString description = QString::fromStdString(filter.first);
  QString patterns = QString::fromStdString(filter.second);
  patterns.replace(';', ' ');
  if (description.endsWith("(" + patterns + ")")) return description;
  return description + " (" + patterns + ")";
}

// Shows the picture held in the file that is selected in the dialog.
class PicturePreview : public QWidget {
 public:
  explicit PicturePreview(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    caption_ = new QLabel(this);
    picture_ = new QLabel(this);
    picture_->setFixedSize(kPreviewSide, kPreviewSide);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(caption_);
    layout->addWidget(picture_);
    layout->addStretch();
    Show(QString());
  }

  void Show(const QString& path) {
    // Read at the screen's own pixels, so that a scaled display shows it sharp.
    const qreal ratio = picture_->devicePixelRatioF();
    const int side = qRound(kPreviewSide * ratio);
    const std::optional<PreviewPicture> read =
        path.isEmpty() ? std::nullopt : ReadPreviewPicture(path, QSize(side, side));
    if (!read) {
      caption_->setText(QStringLiteral("Picture:"));
      picture_->clear();
      return;
    }
    caption_->setText(QString::asprintf(" (%dx%d)", read->size.width(), read->size.height()));
    QPixmap pixmap = QPixmap::fromImage(read->image);
    pixmap.setDevicePixelRatio(ratio);
    picture_->setPixmap(pixmap);
  }

 private:
  QLabel* caption_;
  QLabel* picture_;
};

}  // namespace

SaveDialogs::SaveDialogs(WindowTable& windows, MessageQueue& queue, LastError& error)
    : windows_(windows), queue_(queue), error_(error) {
  tidy_.setSingleShot(true);
  tidy_.setInterval(0);
  QObject::connect(&tidy_, &QTimer::timeout, [this] { Tidy(); });
  // The first dialog is built once the program first waits.
  tidy_.start();
}

SaveDialogs::~SaveDialogs() = default;

std::unique_ptr<QFileDialog> SaveDialogs::Build(QString& failure) {
  // The dialog's file system model reads the folders on a thread of its own;
  // without it the dialog would list nothing, ever.
  ThreadStartWatch threads;
  auto dialog = std::make_unique<QFileDialog>();
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setIconProvider(&icons_);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
    auto* preview = new PicturePreview(dialog.get());
    preview->setObjectName(kPreviewName);
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(dialog.get(), &QFileDialog::currentChanged, preview,
                     [preview](const QString& path) { preview->Show(path); });
  }
  // Qt lays out a dialog when it is first shown; done now, it is not part
  // of the time before the dialog appears.
  dialog->ensurePolished();
  dialog->adjustSize();
  if (threads.AnyFailed()) {
    failure = threads.Reason();
    return nullptr;
  }
  return dialog;
}

std::unique_ptr<QFileDialog> SaveDialogs::Take(QString& failure) {
  return next_ ? std::move(next_) : Build(failure);
}

void SaveDialogs::Tidy() {
  closed_.clear();
  // One that cannot be built now is built again by the next capture.
  QString failure;
  if (!next_) next_ = Build(failure);
}

SaveDialogResult SaveDialogs::Run(SaveFileRequest& request) {
  QString failure;
  std::unique_ptr<QFileDialog> owned = Take(failure);
  if (!owned) {
    std::string text = "Not enough memory to open the save dialog";
    if (!failure.isEmpty()) text += " (" + failure.toStdString() + ")";
    error_.Set(std::move(text));
    tidy_.start();
    return SaveDialogResult::Failed;
  }
  QFileDialog& dialog = *owned;
  if (QWidget* owner = windows_.WidgetOf(request.owner))
    dialog.setParent(owner, dialog.windowFlags());
  dialog.setWindowTitle(QString::fromStdString(request.title));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
  QStringList filters;
  for (const auto& filter : request.filter) filters << NameFilterOf(filter);
  dialog.setNameFilters(filters);
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
    dialog.selectNameFilter(filters[request.filterIndex - 1]);
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
  dialog.setDirectory(QString::fromStdString(request.initialDir));
  dialog.selectFile(QString::fromStdString(request.fileName));
  if (QWidget* preview = dialog.findChild<QWidget*>(kPreviewName))
    preview->setVisible(request.flags & kWithPicturePane);
  // Centred across the primary screen, a third of the free height above.
  if (request.flags & kPlacedOnScreen) PlaceOnPrimaryScreen(dialog, 3);

  const int result = RunModalDialog(dialog, windows_, queue_, [&dialog] {
    // The dialog may be asking whether to replace a file; that question
    // goes first, answered no.
    for (QDialog* question : dialog.findChildren<QDialog*>()) question->reject();
    dialog.reject();
  });
  const QStringList selected = dialog.selectedFiles();
  // Closed, the dialog is no longer on screen; it is destroyed once the
  // capture has written its file and the program waits again, and by then
  // its owner may be gone.
  if (dialog.parentWidget()) dialog.setParent(nullptr, dialog.windowFlags());
  closed_.push_back(std::move(owned));
  tidy_.start();
  if (result != QDialog::Accepted || selected.isEmpty()) return SaveDialogResult::Cancelled;
  // The chosen path goes back whole, however long: a path the system
  // cannot take is refused when the file is made, with a box that names it,
  // where holding it back here would close the dialog as if cancelled.
  request.fileName = selected.first().toStdString();
  return SaveDialogResult::Chosen;
}

}  // namespace platform::qt
