/*
 * Builds two report fixtures from computed filler, so repeated calls give equal reports. A running
 * number n passes by reference through Group and Sheet, which derive the texts and masses from it;
 * FullReport sets it back to 0 between inputs and results. HostileReport takes a FullReport and
 * overwrites chosen cells by index, so a change to the captions or row counts there can shift or
 * break the indices used here.
 */
#include "tests/report/sample_report.h"

#include <cstdio>
#include <string>

namespace eco::report::sample {
namespace {

// Ten decimals with a comma, whatever the size of the value: 1/7000 becomes "0,0001428571". The
// buffer holds 63 characters and snprintf cuts a longer text instead of overrunning it.
std::string BoxText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10f", value);
  std::string text = buffer;
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

// n moves on only after the loop, so the rows of one group share one value: a group starting at n
// = 11 shows "77,1" in each row, one starting at 41 shows "287,1".
InputGroup Group(std::string title, std::initializer_list<const char*> captions, const char* unit, int& n) {
  InputGroup g{std::move(title), {}};
  for (const char* c : captions)
    g.rows.push_back({c, std::to_string(n * 7 % 500) + "," + std::to_string(n % 10), unit, false});
  n += static_cast<int>(captions.size());
  return g;
}

// Here n moves on with each row, so codes continue from one sheet to the next as long as the
// caller passes the same n.
ResultSheet Sheet(std::string title, int count, int& n) {
  ResultSheet s{std::move(title), {}, std::nullopt};
  for (int i = 0; i < count; ++i, ++n) {
    // Values that need all 17 significant digits to come back exactly.
    const double value = (n + 1) / 7.0 * 1e-3 + n * 1e-19;
    // The mass keeps the rounded text beside the exact double, and the substitution ends in that
    // same text. At n = 6 the value is 0.001 plus a tiny rest, and both texts read 0,0010000000.
    s.rows.push_back({std::to_string(300 + n), "Вещество № " + std::to_string(n) + " (в пересчете на диоксид азота)",
                      Mass{BoxText(value), value}, "M = (Nг × Lг × kг + Nл × Lл × kл) × 10⁻⁶",
                      "M = (12 × 35000 × 0,0041 + 4 × 12000 × 0,0023) × 10⁻⁶ = " + BoxText(value)});
  }
  return s;
}

}  // namespace

Report FullReport() {
  Report r;
  r.heading = {"Отчет о расчете масс загрязняющих веществ и отходов", "период_2026_4.eco", "22.12.2026 06:40:12",
               "1.0.0", ","};
  int n = 0;
  r.inputs.push_back(Group(
      "",
      {"Колличество отработанных дней", "Численность работающих", "Общая площадь природопользования",
       "асфальтовое или бетонное", "грунтовое покрытие", "Слой осадков за квартал",
       "Торговая площадь продовольственных магазинов", "Торговая площадь промтоварных магазинов", "Площадь складов",
       "Площадь используеая для стоянки/разгрузки автомобилей", "Колличество установленных люминисцентных ламп"},
      "м2", n));
  // Group marks no row as a total, so totals are flagged afterwards by position; a caption
  // inserted above would move the flag to another row.
  r.inputs[0].rows[2].is_total = true;
  r.inputs.push_back(Group("Стационарные источники",
                           {"природный газ",
                            "дрова",
                            "мазут",
                            "печное топливо",
                            "уголь",
                            "солярка",
                            "карбид кальция:",
                            "электродной проволоки",
                            "AHO-3, AHO-6",
                            "израсходовано пропана",
                            "маслянная краска",
                            "растворитель",
                            "эмали",
                            "бетон и растворы",
                            "цемент",
                            "ПГС",
                            "песок",
                            "керамзит",
                            "ДВП",
                            "Обработано резины",
                            "ДСП",
                            "дерево",
                            "Использовано аммиака",
                            "Количество станков по деревообрабтке",
                            "Количество станков по металлообработке",
                            "сумарное время работы",
                            "сумарное время работы",
                            "нитрокраска",
                            "AHO-4",
                            "УОНИ 13/45, 13/55"},
                           "т", n));
  // Captions repeat within this group, so a row is identified by its position and not by its
  // caption.
  r.inputs.push_back(Group("Автотранспорт",
                           {"Количество транспортных средств, всего",
                            "Общий пробег",
                            "грузовые бензиновые",
                            "грузовые дизельные",
                            "автобусы",
                            "легковые",
                            "трактора",
                            "комбаны самоходные",
                            "прочая техника",
                            "пробег",
                            "пробег",
                            "пробег",
                            "пробег",
                            "пробег",
                            "пробег",
                            "пробег",
                            "Тип аккамуляторов",
                            "количество",
                            "масса",
                            "количество машиномест",
                            "и коэффициент сменяемости"},
                           "шт.", n));
  r.inputs[2].rows[0].is_total = true;
  r.inputs[2].rows[1].is_total = true;
  // Starting over makes the codes count from 300: the four sheets get 300–325, 326–331, 332–334
  // and 335–345.
  n = 0;
  r.sheets.push_back(Sheet("Выбросы вредных веществ в атмосферный воздух", 26, n));
  r.sheets.push_back(Sheet("Сбросы вредных веществ на рельеф местности ", 6, n));
  r.sheets.push_back(Sheet("Сбросы вредных веществ с ливневыми стоками", 3, n));
  r.sheets.push_back(Sheet("Отходы производства и потребления", 11, n));
  return r;
}

// Built on the first call and kept until the program ends, so the reference stays valid. The marks
// at both ends show whether a copy was cut. In UTF-8 the start mark takes 13 bytes, 29127 runs of
// 36 bring the text to 1048585, and the end mark adds 11: 1048596 bytes, just past 1 MiB.
const std::string& HugeText() {
  static const std::string text = [] {
    std::string t = "НАЧАЛО:";
    while (t.size() < (1u << 20) - 10) t += "abcdefghijklmnopqrstuvwxyz0123456789";
    t += ":КОНЕЦ";
    return t;
  }();
  return text;
}

Report HostileReport() {
  Report r = FullReport();
  using namespace std::string_literals;
  r.heading.title = "Отчет <b>x</b>&amp; \"кавычки\" 'апостроф'"s;
  r.heading.period_file = "C:\\Отчеты\\<период>&'1'.eco";
  r.heading.decimal_separator = "<";
  std::vector<InputRow>& in = r.inputs[0].rows;
  in[0].text = "<b>x</b>&amp;"s;
  in[1].text = "=SUM(A1)"s;
  in[3].text = "+1"s;
  in[4].text = "-1"s;
  in[5].text = "@x"s;
  // XML 1.0 forbids the first two control characters even as references, while it allows the tab
  // and the carriage return.
  in[6].text = "1\x01\x1b\t2\r3"s;
  // The s suffix keeps all three characters; a plain literal would end at the zero.
  in[7].text = "x\0y"s;
  in[8].text = "שלום עולם 12"s;
  // Spreadsheet XML uses _x0041_ as an escape for the letter A, so a text that only looks like one
  // can come back changed.
  in[9].text = "_x0041_ и _X004a_"s;
  in[10].text = "  12 "s;
  r.inputs[1].rows[0].text = HugeText();
  r.inputs[1].rows[1].text = ""s;
  r.inputs[1].rows[2].caption = "<script>alert('x')</script>"s;
  r.inputs[1].rows[2].unit = "&lt;т&gt;"s;
  r.inputs[1].rows[3].text = "مرحبا 3,5"s;
  // The emoji needs a surrogate pair in UTF-16, and the last three bytes are U+FFFF, which XML 1.0
  // does not allow.
  r.inputs[1].rows[4].text = "эмодзи 😀 и \xef\xbf\xbf"s;
  r.inputs[2].title = "=HYPERLINK(\"http://example.invalid\")"s;

  ResultSheet& air = r.sheets[0];
  // Spreadsheet sheet names may not contain these signs nor exceed 31 characters; this title has
  // 37.
  air.title = "Выбросы [a]:*?/\\ в атмосферный воздух"s;
  air.rows[0].code = "@x"s;
  air.rows[0].name = "<i>имя</i>\nвторая строка"s;
  air.rows[0].formula = "=SUM(A1)"s;
  air.rows[0].substituted = "+1"s;
  // Rounds away from zero at the tenth decimal, so the text shows a larger amount than the value
  // holds.
  air.rows[1].mass = Mass{"-0,0000000001", -6e-11};
  air.rows[1].formula = "-1"s;
  // The largest double. Its text is written by hand because BoxText would need 309 digits before
  // the comma.
  air.rows[2].mass = Mass{"1,797693135E308", 1.7976931348623157e308};
  // The smallest positive double: the text reads as zero although the value is not.
  air.rows[3].mass = Mass{"0,0000000000", 5e-324};
  // Longer than the 32767 characters a spreadsheet cell takes; the tail shows whether the end
  // survived.
  air.rows[4].substituted = std::string(40000, 'z') + "|хвост";

  ResultSheet& waste = r.sheets[3];
  // The last two of the sheet's 11 rows lose their mass but keep their formula and substitution
  // texts.
  waste.rows[9].mass.reset();
  waste.rows[10].mass.reset();
  waste.stop = Stop{"9120110001005 Отходы (мусор) <от уборки>", "Численность работающих",
                    "'<b>1,5</b>' is not a valid integer value"};
  // Appending may move the sheets and leave air and waste dangling, so it has to follow their last
  // use.
  r.sheets.push_back(ResultSheet{"Отходы производства и потребления", {}, std::nullopt});  // same title again
  // Whose: a right-to-left override typed into the name must not turn the
  // words after it around.
  r.heading.identity.Set(IdentityField::Enterprise, "ООО \u202eevil «Ромашка»"s);
  r.heading.identity.Set(IdentityField::Inn, "7707083893"s);
  r.heading.identity.Set(IdentityField::Address, "<г. Тверь> & ул. 'Заводская', 1"s);
  r.heading.identity.Set(IdentityField::Year, "2026"s);
  r.heading.identity.Set(IdentityField::Quarter, "3"s);
  r.heading.identity.Set(IdentityField::ResponsibleName, "Иванова А. П."s);
  r.heading.identity.Set(IdentityField::ResponsiblePosition, "инженер-эколог"s);
  r.heading.period_saved = "21.12.2026 18:05"s;
  return r;
}

}  // namespace eco::report::sample
