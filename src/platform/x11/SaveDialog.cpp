#include "SaveDialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmapCache>
#include <QScreen>
#include <QVBoxLayout>

#include "ModalDialog.h"

namespace platform::x11 {
namespace {

constexpr int kPreviewSide = 160;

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
    QImageReader reader;
    if (!path.isEmpty()) reader.setFileName(path);
    const QSize size = reader.size();
    if (!size.isValid()) {
      caption_->setText(QStringLiteral("Picture:"));
      picture_->clear();
      return;
    }
    caption_->setText(QString::asprintf(" (%dx%d)", size.width(), size.height()));
    reader.setScaledSize(size.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio));
    picture_->setPixmap(QPixmap::fromImage(reader.read()));
  }

 private:
  QLabel* caption_;
  QLabel* picture_;
};

void AddPreview(QFileDialog& dialog) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid) return;
  auto* preview = new PicturePreview(&dialog);
  grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                   [preview](const QString& path) { preview->Show(path); });
}

}  // namespace

bool RunSaveDialog(SaveFileRequest& request, WindowTable& windows, MessageQueue& queue,
                   LastError& error) {
  QFileDialog dialog(windows.WidgetOf(request.owner), QString::fromStdString(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!(request.flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const auto& filter : request.filter) filters << NameFilterOf(filter);
  dialog.setNameFilters(filters);
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
    dialog.selectNameFilter(filters[request.filterIndex - 1]);
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
  dialog.setDirectory(QString::fromStdString(request.initialDir));
  dialog.selectFile(QString::fromStdString(request.fileName));
  if (request.flags & OFN_ENABLETEMPLATE) AddPreview(dialog);
  // Centred across the primary screen, a third of the free height above.
  if (request.flags & OFN_ENABLEHOOK) PlaceOnPrimaryScreen(dialog, 3);

  const int result = RunModalDialog(dialog, windows, queue, [&dialog] {
    // The dialog may be asking whether to replace a file; that question
    // goes first, answered no.
    for (QDialog* question : dialog.findChildren<QDialog*>()) question->reject();
    dialog.reject();
  });
  // Every dialog paints the style's icons anew into Qt's pixmap cache, which
  // would otherwise grow with each capture up to its limit.
  QPixmapCache::clear();
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const std::string chosen = dialog.selectedFiles().first().toStdString();
  if (chosen.size() > kMaxPath) {
    error.Set("the chosen path is longer than " + std::to_string(kMaxPath) + " characters");
    return false;
  }
  request.fileName = chosen;
  return true;
}

}  // namespace platform::x11
