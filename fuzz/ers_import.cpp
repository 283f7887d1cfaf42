// The older products' custom statement bank files on any bytes, and the same
// bytes as a support recovery file: the reader stays inside the file and the
// body, a bank is converted whole or not at all, one line per record, and the
// bank reader reads the converted file back as those lines.

#include "fuzz_support.h"

#include "text/custom_bank_conversion.h"
#include "text/statement_bank_reader.h"
#include "text/support_recovery_lines.h"

#include <algorithm>

using namespace qm;

QM_FUZZ_START_LOGIC_LAYERS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const std::optional<QList<CustomBankRecord>> records = ReadCustomBankRecords(bytes);
    const std::optional<QByteArray> bank = ConvertCustomBank(bytes);
    fuzz::FuzzCheck(records.has_value() == bank.has_value(), "the records are read exactly when a bank is made");
    if (bank) {
        fuzz::FuzzCheck(!records->isEmpty(), "a bank has a record at least");
        const qsizetype body = bank->startsWith("\xEF\xBB\xBF") ? 3 : 0;
        fuzz::FuzzCheck(bank->count('\n') == records->size(), "one line per record");
        fuzz::FuzzCheck(bank->endsWith('\n') && !bank->contains('\r'), "lines end with LF alone");
        fuzz::FuzzCheck(body == 3 || std::all_of(bank->cbegin(), bank->cend(), [](char c) { return (c & 0x80) == 0; }),
                        "a bank without the mark is ASCII");
        const std::optional<QString> text = DecodeStatementBank(*bank, false);
        fuzz::FuzzCheck(text.has_value(), "a converted bank decodes");
        const BankReading reading = ReadBankLines(*text, false);
        fuzz::FuzzCheck(reading.lines.size() == records->size(), "the bank reader reads every line back");
        for (qsizetype i = 0; i < reading.lines.size(); ++i) {
            const QString line = ConvertCustomBankRecord((*records)[i]);
            fuzz::FuzzCheck(reading.lines[i].tag == line.front() && reading.lines[i].text == line.mid(2),
                            "each line reads back as written");
        }
    }
    for (const SupportRecoveryEntry& entry : ReadSupportRecoveryLines(bytes)) {
        fuzz::FuzzCheck(entry.studentId > 0 && entry.subjectId > 0, "ids are above 0");
        fuzz::FuzzCheck(!entry.text.isEmpty() && !entry.text.contains(u',') && !entry.text.contains(u'\n') &&
                            !entry.text.contains(u'\r'),
                        "a text is one field of one line");
        fuzz::FuzzCheck(entry.text.front() != u' ' && entry.text.back() != u' ', "texts are trimmed");
    }
    return 0;
}
