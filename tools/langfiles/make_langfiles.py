#!/usr/bin/env python3
"""Writes the language, language list, language choice, help indicator and fault text
files that the tool ships in support/.

Run from anywhere:  python3 tools/langfiles/make_langfiles.py [support-dir]

Every file is a field text file: one field a line, texts in double quotes, CR LF line
ends, single-byte Windows-1254 text. The language files hold 248 fields in the order the
start-up reads them; the table below gives each field its Turkish and English text and
says where the tool shows it. Fields the start-up reads and drops, and run-time texts that
no page shows, hold a plain "-".
"""

import os
import sys

UNUSED = ("-", "-")

# Fields 1..164: captions, list items and saved words.
# field: (Turkish, English)   # where it is shown
CAPTIONS = {
    1: ("DEVİR SİNYALİ", "RPM SIGNAL"),                        # Frame14, lambda & rpm page
    2: ("LAMBDA OKSİJEN SENSÖRÜ", "LAMBDA OXYGEN SENSOR"),     # Frame3
    3: ("ECU'YU DOSYAYA KAYDET", "SAVE ECU TO FILE"),          # Command48, PROGRAMLAMA menu
    4: ("PROGRAMLAMA", "PROGRAMMING"),                         # Command1, main row
    5: ("YAPILANDIRMA", "CONFIGURATION"),                      # Command12
    6: ("AYARLAR", "CALIBRATION"),                             # Command2
    7: ("TESHIS", "DIAGNOSTICS"),                              # Command3
    8: ("YARDIMCI ARAÇLAR", "TOOLS"),                          # Command4
    9: ("ÇIKIŞ", "EXIT"),                                      # every exit button
    10: ("ADIM ADIM PROGRAMLAMA", "STEP BY STEP SETUP"),       # Command6, setup wizard
    11: ("DOSYADAN PROGRAMLAMA", "PROGRAM FROM FILE"),         # Command7
    12: ("OTOMATIK AYAR", "AUTOMATIC CALIBRATION"),            # Command9
    13: ("MANUEL AYAR", "MANUAL CALIBRATION"),                 # Command10, Frame30
    14: ("YOL AYARI", "ROAD CALIBRATION"),                     # Command11
    15: ("ZENGİNLEŞTİRME HARİTASI", "ENRICHMENT MAP"),         # Command21, enrichment editor
    16: ("SÜRÜS KONFORU", "DRIVING COMFORT"),                  # Command8
    17: ("GEÇIS", "SWITCHOVER"),                               # Command13
    18: ("SEVİYE AYARI", "FUEL LEVEL"),                        # Command14
    19: ("LAMBDA VE DEVİR SİNYALİ", "LAMBDA && RPM SIGNAL"),   # Command15
    20: (" ARAÇ TİPİ && ENJEKTÖRLER", " VEHICLE && INJECTORS"),  # Command31, Frame32
    21: ("FABRİKA AYARLARINA DÖN", "FACTORY DEFAULTS"),        # Command24
    22: ("VERI DENETLEME", "LIVE DATA"),                       # Command16
    23: ("ENJEKSİYON SÜRELERİ", "INJECTION TIMES"),            # Command55, Label14
    24: ("ELEMAN TESTI", "COMPONENT TEST"),                    # Command17, Frame5
    25: ("ENJEKTÖR AKIŞ TESTİ", "INJECTOR FLOW TEST"),         # Command65
    26: ("ARIZA ", "FAULTS"),                                  # Command71
    27: ("DIL & İLETİŞİM", "LANGUAGE && PORT"),                # Command18
    28: ("ECU RESET", "ECU RESET"),                            # Command20, type-image load
    29: ("KAYDET", "SAVE"),                                    # Command67, Command59, Command25
    30: ("BAŞLA", "START"),                                    # Form2.Command1, Command60, StartCaption
    31: UNUSED,
    32: ("DURDUR", "STOP"),                                    # Command61, StopCaption
    33: ("TAMAM", "OK"),                                       # Command40, controller values
    34: ("TEST", "TEST"),                                      # Command38, component test
    35: ("KAPAT", "CLOSE"),                                    # Command57, Form3.Command1, Form2.Command4
    36: ("YÜKLE", "LOAD"),                                     # Command26, user files page
    37: ("  İLERİ  >", "  NEXT  >"),                           # Command68(0), wizard
    38: ("< GERİ", "< BACK"),                                  # Form2.Command3, Command68(1)
    39: ("KALİBRE ET", "CALIBRATE"),                           # Command37, CalibrateCaption
    40: ("KONTROL DEĞERLERİ", "CONTROLLER VALUES"),            # Command41, Label92
    41: ("PARAMETRELER", "PARAMETERS"),                        # Command62, Frame18
    42: ("Hata :", "Error :"),                                 # Label37(1), Label73(3)
    43: ("MAP hatası", "MAP error"),                           # Label37(4)
    44: ("Yakıt", "Fuel"),                                     # Label37(6)
    45: ("Fakir", "Lean"),                                     # Label2(2), Label2(3)
    46: ("Zengin", "Rich"),                                    # Label2(4), Label2(1)
    47: ("Yüksüz", "No load"),                                 # Label42(1)
    48: ("Yüklü", "Loaded"),                                   # Label42(0)
    49: ("Düzeltme hızı :", "Correction rate :"),              # Label73(0)
    50: ("Veri adedi :", "Samples :"),                         # Label73(1)
    51: ("Yüksüz rölanti ayarı", "Idle without load"),         # Label50
    52: ("Yüklü Ayar", "Idle with load"),                      # Label49
    53: ("BENZİN Rölanti Yüksüz", "PETROL Idle No Load"),      # Frame19
    54: ("BENZİN Rölanti Yüklü", "PETROL Idle Loaded"),        # Frame20
    55: ("GAZ Rölanti Yüklü", "GAS Idle Loaded"),              # Frame24
    56: ("GAZ Rölanti Yüksüz", "GAS Idle No Load"),            # Frame23
    57: UNUSED,
    58: UNUSED,
    59: ("1. benzin enj.", "PETROL INJ. 1"),                   # Label4(0), Label8(0)
    60: ("2. benzin enj.", "PETROL INJ. 2"),                   # Label4(1), Label8(1)
    61: ("3. benzin enj.", "PETROL INJ. 3"),                   # Label4(2), Label8(2)
    62: ("4. benzin enj.", "PETROL INJ. 4"),                   # Label4(3), Label8(3)
    63: ("1. gaz enj.", "GAS INJ. 1"),                         # Label5(0), Option9(2)
    64: ("2. gaz enj.", "GAS INJ. 2"),                         # Label5(1), Option9(3)
    65: ("3. gaz enj.", "GAS INJ. 3"),                         # Label5(2), Option9(4)
    66: ("4. gaz enj.", "GAS INJ. 4"),                         # Label5(3), Option9(5)
    67: ("T. su", "Twater"),                                   # Label23(7), live data
    68: ("T. gaz", "Tgas"),                                    # Label23(8)
    69: ("Dil", "Language"),                                   # Label21(2), language page
    70: ("Dosya :", "File :"),                                 # Label1(2), beside the file list Combo3
    71: ("Klasör 2 :", "Folder 2 :"),                          # Label1(1), beside Combo2
    72: ("Klasör 1 :", "Folder 1 :"),                          # Label1(0), beside Combo1
    73: ("Klasör 3 :", "Folder 3 :"),                          # Label1(3), beside Combo10
    74: ("Seviye ayarı :", "Level setting :"),                 # Label12(8), fuel level page
    75: ("1. Silindir", "Cylinder 1"),                         # Label18(0), flow test
    76: ("2. Silindir", "Cylinder 2"),                         # Label18(1)
    77: ("3. Silindir", "Cylinder 3"),                         # Label18(2)
    78: ("4. Silindir", "Cylinder 4"),                         # Label18(3)
    79: ("Anahtar", "Switch"),                                 # Option9(0), component test
    80: ("Elektro - valf", "Electrovalve"),                    # Option9(1)
    81: ("Silindir sayısı :", "No. of cylinders :"),           # Label8(6), beside Text10(2)
    82: ("P1 sensörü :", "P1 sensor :"),                       # Label17(2)
    83: ("Enjeksiyon türü :", "Injection type :"),             # Label17(1), Label8(4)
    84: ("Enjektör tipi :", "Injector type :"),                # Label17(0)
    85: ("Nozul çapı (mm) :", "Nozzle dia. (mm) :"),           # Label17(5)
    86: ("Standart P1 sensörü", "Standard P1 sensor"),         # Combo9 item 0
    87: ("Yüksek basınç P1 sensörü", "High-pressure P1 sensor"),  # Combo9 item 1
    # Fields 88..90 are also InjectionTypeNames(0..2), which the detection page shows as
    # the injection type beside the firing order, so they name the type alone.
    88: ("Sıralı", "Sequential"),                             # Combo8 item 0 (1-3-4-2)
    89: ("Yarı sıralı", "Semi-sequential"),                    # Combo8 item 1 (14 - 23)
    90: ("Tam grup", "Full group"),                            # Combo8 item 2 (1234)
    91: ("Sıralı 1-2-3-4", "Sequential 1-2-3-4"),              # Combo8 item 3
    92: ("Sıralı 1-2-4-3", "Sequential 1-2-4-3"),              # Combo8 item 4
    93: ("Sıralı 1-3-2-4", "Sequential 1-3-2-4"),              # Combo8 item 5
    94: ("Sıralı 1-4-2-3", "Sequential 1-4-2-3"),              # Combo8 item 6
    95: ("Sıralı 1-4-3-2", "Sequential 1-4-3-2"),              # Combo8 item 7
    96: ("Sıralı 1-2-3 (3 silindir)", "Sequential 1-2-3 (3 cylinders)"),  # Combo8 item 8
    97: ("Sıralı 1-3-2 (3 silindir)", "Sequential 1-3-2 (3 cylinders)"),  # Combo8 item 9
    98: ("Yarı sıralı 12 - 34", "Semi-sequential 12 - 34"),    # Combo8 item 10
    99: ("Yarı sıralı 13 - 24", "Semi-sequential 13 - 24"),    # Combo8 item 11
    100: UNUSED,
    101: UNUSED,
    102: UNUSED,
    103: UNUSED,
    104: UNUSED,
    105: ("Enjektör tip 2", "Injector type 2"),                # Combo7 item 1
    106: ("Enjektör tip 1", "Injector type 1"),                # Combo7 item 0
    107: ("BENZİNDEN GAZA GEÇİŞ", "FROM PETROL TO GAS SWITCHOVER"),  # Frame7
    108: ("GAZDAN BENZİNE GEÇİŞ", "FROM GAS TO PETROL SWITCHOVER"),  # Frame8(0)
    109: ("Regülatör sıcaklığı (C)", "Regulator temp.(C)"),    # Option1(5)
    110: ("Devir eşiği", "RPM threshold"),                     # Option1(6)
    111: ("Benzin+gaz tur sayısı", "Petrol+gas revolutions"),  # Option1(7)
    112: ("Gecikme süresi (s.)", "Delay time (s.)"),           # Option1(8)
    113: ("Geçiş koşulu", "Switchover condition"),             # Option1(9)
    114: ("Geçişte sesli uyarı", "Beeper on switchover"),      # Check4
    115: ("Min. ray basıncı (mBar)", "Min. rail pressure (mBar)"),  # Option2(0)
    116: ("Ölü zaman (s.)", "Dead time (s.)"),                 # Option2(1)
    117: ("YAKIT SEVİYE GÖSTERGESİ", "FUEL LEVEL INDICATOR"),  # Frame9
    118: ("DOLU", "FULL"),                                     # Label12(5)
    119: ("BOS", "EMPTY"),                                     # Label12(6)
    120: ("Bağlı değil", "Not connected"),                     # Option12(0), Option8(0)
    121: ("Bağlı", "Connected"),                               # Option12(1), Option8(1)
    122: UNUSED,
    123: ("ENJEKTÖR PARAMETRELERİ", "INJECTOR PARAMETERS"),    # Frame8(1)
    124: ("RÖLANTİDE BENZİNE GEÇİŞ", "SWITCH TO PETROL ON IDLE"),  # Frame8(3)
    125: ("Aktif", "Enable"),                                  # Check5, Form7.Check2, Check3, Check6, Check8(0..1)
    126: UNUSED,
    127: UNUSED,
    128: ("MAP hatası", "MAP error"),                          # Label37(7)
    129: ("Devir (rpm)", "Engine speed (rpm)"),                # Option7(0), Option7(3)
    130: UNUSED,
    131: UNUSED,
    132: ("HIZLANMA DÜZELTMESİ", "TIP- IN CORRECTION"),        # Frame8(4)
    133: ("YAVAŞLAMA DÜZELTMESİ", "TIP- OUT CORRECTION"),      # Frame8(5)
    134: ("DeltaTonP (ms)", "DeltaTonP (ms)"),                 # Option5(0)
    135: ("Zenginleştirme (%)", "Enrichment (%)"),             # Option5(1), Option10(1)
    136: ("Bekleme süresi (s)", "Stay time (s)"),              # Option5(2), Option10(2)
    137: ("Sönümlenme süresi (s)", "Resolving time (s)"),      # Option5(3), Option10(3)
    138: ("DeltaRPM (RPM/s)", "DeltaRPM (RPM/s)"),             # Option10(0)
    139: UNUSED,
    140: UNUSED,
    141: UNUSED,
    142: UNUSED,
    143: ("Gaza dönüş gecikmesi (s)", "Return to GAS delay (s)"),  # Option7(2)
    144: UNUSED,
    145: UNUSED,
    146: ("Enjeksiyon gecikmesi (ms) :", "Injection delay (ms) :"),  # Label17(3)
    147: ("Silindir sayısı :", "No. of cylinders :"),          # Label17(4)
    148: UNUSED,
    149: ("Otom.- Belirle", "Auto-detect"),                    # Command69, Command30(0)
    150: ("Ateşleme sırası :", "Firing order :"),              # Label8(5), beside Text10(1)
    151: ("ENJEKSİYON TÜRÜ BELİRLEME", "INJECTION TYPE DETECTION"),  # Frame6
    152: UNUSED,
    153: UNUSED,
    154: ("Gaza geri dönüş", "Return to gas"),                 # Check7
    155: ("Pik süresi", "Peak time"),                          # Option4(0)
    156: ("Enjektör voltajı", "Injector voltage"),             # Option4(1)
    157: UNUSED,
    158: ("Çift uç süresi (ms) ", "Double nozzle time (ms) "),  # Label17(9)
    159: ("Çift uç düzenleyicisi", "Double nozzle regulator"),  # Label17(10)
    160: ("TonP (ms)", "TonP (ms)"),                           # Option7(1), power turn
    161: ("Önceki Haritayı Yükle", "Load Previous Map"),       # Command49, map view
    162: ("Gaz Haritasını Sil", "Delete Gas Map"),             # Command52
    163: ("Haritaları Sil", "Delete Maps"),                    # Command50, Form7.Command6
    164: UNUSED,
}

# Fields 165..248: the run-time texts LangText(0..83).
# index: (Turkish, English)   # where it is shown
RUNTIME = {
    # Message box on opening the calibration pages and the enrichment editor while the
    # lambda sensor is marked not connected, and always on opening the road calibration.
    0: ("Lambda sensörünün bağlı ve doğru seçilmiş olduğunu kontrol edin.",
        "Check that the lambda sensor is connected and set correctly."),
    # Message boxes of SAVE and LOAD when a list of the user files page is empty.
    1: ("Klasör 1 seçilmedi. Listeden seçin ya da bir ad yazın.",
        "No folder chosen at level 1. Choose one from the list or type a name."),
    2: ("Klasör 2 seçilmedi. Listeden seçin ya da bir ad yazın.",
        "No folder chosen at level 2. Choose one from the list or type a name."),
    3: ("Dosya adı girilmedi. Listeden seçin ya da bir ad yazın.",
        "No file name given. Choose one from the list or type a name."),
    # Message box before the switch test of the component test.
    4: ("Anahtar şimdi test edilecek: anahtarın ışıklarını izleyin, sesli uyarısını dinleyin.",
        "The switch will now be tested: watch its lights and listen for its beeper."),
    # Message box before a pulse series of the component test.
    5: ("Seçilen eleman 14 kez kısa süreyle çalıştırılacak: çalışma sesini dinleyin.",
        "The selected component will be pulsed 14 times: listen for it working."),
    # Confirmation before the setup wizard and before a type-image load.
    6: ("ECU'ya yeni veri yazılacak. Devam etmek istiyor musunuz?",
        "New data will be written to the ECU. Do you want to continue?"),
    7: UNUSED,
    8: UNUSED,
    # Frame5 caption while the component test shows.
    9: ("ELEMAN TESTİ", "COMPONENT TEST"),
    10: UNUSED,
    # Status line of the user files page.
    11: ("Dosya kaydedildi, ancak ECU'ya yazılamadı.",
         "File saved, but writing to the ECU failed."),
    12: ("ECU'ya yazma başarısız!", "Writing to the ECU failed!"),
    13: UNUSED,
    # Prompt of the automatic calibration (first step) and of the MAP sensor calibration
    # before its idle reading.
    14: ("Motoru ısıtın, elektrik yükleri kapalıyken benzinle rölantide çalıştırın ve BAŞLA'ya basın.",
         "Warm the engine up, let it idle on petrol with all electrical loads off and press START."),
    # Hints of the six-step strip.
    15: ("Elektrik yüklerini kapatın ve BAŞLA'ya basın.",
         "Switch the electrical loads off and press START."),
    16: ("Elektrik yüklerini açın ve BAŞLA'ya basın.",
         "Switch the electrical loads on and press START."),
    # Prompt after the unloaded steps of the automatic calibration (and of the strip), and
    # of the MAP sensor calibration before its engine-stopped reading.
    17: ("Elektrik yüklerini açıp BAŞLA'ya basın (MAP sensörü ayarında: motoru durdurun, kontak açıkken BAŞLA'ya basın).",
         "Switch the electrical loads on and press START (MAP sensor calibration: stop the engine, leave the ignition on, press START)."),
    18: UNUSED,
    # Fuel buttons on gas and on petrol; also the fuel column of the data log.
    19: ("GAZ", "GAS"),
    20: ("BENZİN", "PETROL"),
    # Frame5 caption while the injector flow test shows.
    21: ("ENJEKTÖR AKIŞ TESTİ", "INJECTOR FLOW TEST"),
    22: UNUSED,
    23: UNUSED,
    # Progress window while the ECU's switch is on gas before a transfer.
    24: ("Motor benzine geçiriliyor, lütfen bekleyin...",
         "Switching the engine to petrol, please wait..."),
    # Calibration verdicts: measured petrol time above / below the expected one, inside.
    25: ("FAKİR", "LEAN"),
    26: ("ZENGİN", "RICH"),
    27: ("UYGUN", "OK"),          # also the nozzle verdict of the live data page
    # Calibration status line.
    28: ("Motor soğuk: su sıcaklığı en az 55 °C olmalı.",
         "Engine too cold: water temperature must be 55 °C or more."),
    29: ("Motor devri çok yüksek: motoru rölantide bırakın.",
         "Engine speed too high: let the engine idle."),
    30: ("Ölçüm sürüyor, lütfen bekleyin...", "Measuring, please wait..."),
    31: ("Yük yetersiz: daha çok elektrik yükü açın (farlar, fan, arka cam ısıtıcısı).",
         "Not enough load: switch on more electrical loads (lights, fan, rear window heater)."),
    32: UNUSED,
    33: ("Düzeltme sürüyor, hatanın banda girmesi bekleniyor...",
         "Correcting, waiting for the error to settle..."),
    34: UNUSED,
    35: UNUSED,
    36: UNUSED,
    37: UNUSED,
    38: UNUSED,
    # A step, a write, a detection or a type-image load has finished well.
    39: ("İşlem başarıyla tamamlandı.", "Completed successfully."),
    # The two switchover conditions (Text2(0), switchover page).
    40: ("Koşul 1", "Condition 1"),
    41: ("Koşul 0", "Condition 0"),
    # Status box while frames are missing (light blue / light red); 43 also ends a failed
    # injection-type detection.
    42: ("ECU'dan veri bekleniyor...", "Waiting for data from the ECU..."),
    43: ("ECU'dan geçerli yanıt alınamadı!", "No valid answer from the ECU!"),
    44: UNUSED,
    # Progress window of the ECU read and write.
    45: ("ECU okunuyor, lütfen bekleyin...", "Reading the ECU, please wait..."),
    46: ("ECU ile iletişim kurulamadı!", "No communication with the ECU!"),
    47: ("Kablo bağlantısını ve kontağın açık olduğunu kontrol edin.",
         "Check the cable connection and that the ignition is on."),
    48: ("Sonra KAPAT'a basıp işlemi yeniden deneyin.", "Then press CLOSE and try again."),
    49: ("ECU'ya yazılıyor, lütfen bekleyin...", "Writing to the ECU, please wait..."),
    50: ("ECU'dan geri okunuyor ve doğrulanıyor...", "Reading back from the ECU and verifying..."),
    # Status box of the port search: found (followed by " (COMn)"), no answer on any
    # port, no answer and the last port missing.
    51: ("ECU BAĞLI", "ECU CONNECTED"),
    52: ("ECU BULUNAMADI! Kabloyu ve kontağı kontrol edin. Yeniden aranıyor...",
         "ECU NOT FOUND! Check the cable and the ignition. Searching again..."),
    53: ("ECU BULUNAMADI, seri port yok! Adaptörü takın. Yeniden aranıyor...",
         "ECU NOT FOUND, no serial port! Plug the adapter in. Searching again..."),
    # Six-step strip: every step done.
    54: ("Tüm adımlar tamamlandı.", "All steps completed."),
    55: UNUSED,
    # Caption of the correction error read-out on the calibration pages (Label37(1)).
    56: ("TonP hatası", "TonP error"),
    # Gas step stopped by low gas pressure.
    57: ("Gaz basıncı yetersiz (DeltaP 800 mbar altında)! Regülatörü ve gaz beslemesini kontrol edin, sonra DURDUR'a basın.",
         "Gas pressure too low (DeltaP below 800 mbar)! Check the regulator and the gas supply, then press STOP."),
    # Six-step strip hint.
    58: ("Elektrik yüklerini kapatın, motoru rölantide bırakın ve BAŞLA'ya basın.",
         "Switch the electrical loads off, let the engine idle and press START."),
    59: UNUSED,
    60: ("Klasör 3 seçilmedi. Listeden seçin ya da bir ad yazın.",
         "No folder chosen at level 3. Choose one from the list or type a name."),
    # Ends the version message of the type-image load ("  ECU VERSION 1.06  , ...").
    61: ("bu ECU'ya tip dosyası yüklenebilir.", "a type image can be loaded into this ECU."),
    # Gas run of the automatic calibration.
    62: ("Gaz ile sürüş ölçümü: motor devrini 2000 rpm üzerinde tutun.",
         "Gas run: hold the engine speed above 2000 rpm."),
    63: ("Gaz ile ölçülüyor (yüksüz)...", "Measuring on gas (no load)..."),
    64: ("Gaz ile ölçülüyor (yüklü)...", "Measuring on gas (loaded)..."),
    65: ("bu ECU'ya 1.10 tip dosyası yüklenebilir.", "a 1.10 type image can be loaded into this ECU."),
    66: ("bu ECU bu program sürümüyle yüklenemez.", "this ECU cannot be loaded with this version of the tool."),
    # RPM-signal warning of the lambda and rpm page.
    67: ("Devir sinyali yok!", "No RPM signal!"),
    # MAP sensor calibration: the gain of the two readings is outside what the ECU stores.
    68: ("MAP sensörünün kazancı sınır dışında kalıyor: basınç değerlerini ve sensörü kontrol edin. KALİBRE ET ile yeniden başlayın.",
         "MAP sensor gain out of range: check the pressures entered and the sensor. Start again with CALIBRATE."),
    # MAP sensor calibration: the two readings too close.
    69: ("MAP okumaları birbirine çok yakın, ayar yapılamadı. KALİBRE ET ile yeniden başlayın.",
         "MAP readings too close together, calibration failed. Start again with CALIBRATE."),
    # Nozzle verdict of the live data page, in the box captioned "Nozul": gas time far
    # above the petrol time (too little flow) / close to it (too much flow).
    70: ("KÜÇÜK", "SMALL"),
    71: ("BÜYÜK", "LARGE"),
    # Notice after reading an ECU with the semi firmware.
    72: ("Bu ECU semi programı ile çalışıyor.", "This ECU runs the semi firmware."),
    73: ("Enjeksiyon türü ve bazı ayarlar bu programda değiştirilemez.",
         "The injection type and some settings cannot be changed with it."),
    74: ("Ayar dosyaları .qqq uzantısı ile kaydedilir.",
         "Its settings files are saved with the extension .qqq."),
    75: ("Devam etmek için KAPAT'a basın.", "Press CLOSE to continue."),
    # Frame8(6) of the driving comfort page: petrol-time and rpm thresholds.
    76: ("YÜKSEK GÜÇTE BENZİNE DÖNÜŞ", "BACK TO PETROL AT HIGH POWER"),
    # The two fold buttons of the vehicle and switchover pages.
    77: ("Daralt / Genişlet", "Fold / Unfold"),
    # Calibration status line: the on-line correction reached a limit.
    78: ("Düzeltme sınırda: enjektör, nozul ve gaz basıncını kontrol edin.",
         "Correction at its limit: check the injectors, nozzles and gas pressure."),
    # Check1 of the injector parameters (semi/full-group injection).
    79: ("Yarı sıralı / tam grup", "Semi-sequential / full group"),
    # Message box before the first change of the injector parameters.
    80: ("Enjektör parametreleri seçilen enjektör tipine göre ayarlanmıştır. Yalnızca enjektörün verilerini biliyorsanız değiştirin.",
         "The injector parameters are set for the chosen injector type. Change them only if you know the injector's data."),
    # The three tool buttons of YARDIMCI ARAÇLAR.
    81: ("EKİPMAN SEÇİCİ", "EQUIPMENT ADVISOR"),
    82: ("BAĞLANTI ŞEMASI", "CONNECTION DIAGRAM"),
    83: ("YARDIM", "HELP"),
}

LANGUAGES = [("TURKCE", 0), ("ENGLISH", 1)]   # header.lng order: position 0 first
FAULT_FILES = [("arizatr.mil", "Arıza kelimesi {word}, bit {bit}"),
               ("arizaen.mil", "Fault word {word}, bit {bit}")]
HELP_INDICATOR = 35   # enables the help button
CHOSEN_LANGUAGE = 0


def fields_of(column):
    texts = [CAPTIONS[n][column] for n in range(1, 165)]
    texts += [RUNTIME[k][column] for k in range(84)]
    assert len(texts) == 248
    return texts


def quoted_lines(texts):
    for text in texts:
        assert '"' not in text and "\r" not in text and "\n" not in text, text
    return "".join(f'"{text}"\r\n' for text in texts)


def write(path, text):
    with open(path, "wb") as out:
        out.write(text.encode("cp1254"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "support")
    os.makedirs(target, exist_ok=True)
    assert sorted(CAPTIONS) == list(range(1, 165)) and sorted(RUNTIME) == list(range(84))

    for name, column in LANGUAGES:
        write(os.path.join(target, name + ".lng"), quoted_lines(fields_of(column)))
    write(os.path.join(target, "header.lng"),
          quoted_lines([name for name, _ in LANGUAGES] + ["EOF"]))
    write(os.path.join(target, "status.lng"), f"{CHOSEN_LANGUAGE}\r\n")
    write(os.path.join(target, "helpind.HLS"), f"{HELP_INDICATOR}\r\n")
    for name, pattern in FAULT_FILES:
        texts = [pattern.format(word=k + 1, bit=i) for k in range(4) for i in range(16)]
        write(os.path.join(target, name), quoted_lines(texts))


if __name__ == "__main__":
    main()
