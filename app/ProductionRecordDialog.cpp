#include "app/ProductionRecordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/Services.h"
#include "record/RecordUrl.h"

namespace km640 {

ProductionRecordDialog::ProductionRecordDialog(QWidget* parent, Preferences& preferences, const std::string& hostName)
    : QDialog(parent), preferences_(preferences) {
    setObjectName("ProductionRecordDialog");
    setWindowTitle("Production Record");
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtRecord_ = new QLineEdit(QString::fromStdString(preferences.text(kRecordSetting)), this);
    edtRecord_->setObjectName("edtRecord");
    edtRecord_->setPlaceholderText("km640-production.sqlite in the start folder");
    edtRecord_->setMinimumWidth(420);
    form->addRow("Record:", edtRecord_);
    edtStation_ = new QLineEdit(QString::fromStdString(preferences.text(kStationSetting)), this);
    edtStation_->setObjectName("edtStation");
    edtStation_->setPlaceholderText(QString::fromStdString(hostName));
    form->addRow("Station name:", edtStation_);
    column->addLayout(form);
    auto* hint = new QLabel(
        "Every production write is recorded with its serial number and outcome; a serial number\n"
        "that the record shows programmed before is asked about before it is programmed again.\n"
        "Several stations share one record in a PostgreSQL database:\n"
        "postgresql://user:password@host/dbname. Otherwise give a SQLite file, or leave it empty\n"
        "for KM640_RECORD from the environment, else km640-production.sqlite in the start folder.",
        this);
    column->addWidget(hint);
    lblProblem_ = new QLabel(this);
    lblProblem_->setObjectName("lblProblem");
    lblProblem_->setStyleSheet("color: red");
    column->addWidget(lblProblem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ProductionRecordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProductionRecordDialog::reject);
    column->addWidget(buttons);
}

void ProductionRecordDialog::accept() {
    const std::string record = edtRecord_->text().trimmed().toStdString();
    if (!record.empty()) {
        const std::string problem = ParseRecordUrl(record).error;
        if (!problem.empty()) {
            lblProblem_->setText(QString::fromStdString(problem));
            return;
        }
    }
    preferences_.setText(kRecordSetting, record);
    preferences_.setText(kStationSetting, edtStation_->text().trimmed().toStdString());
    QDialog::accept();
}

}  // namespace km640
