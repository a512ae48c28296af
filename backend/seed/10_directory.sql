-- A few fictitious directory entries for development runs (tests seed their own).
INSERT INTO public.parishes_directory (id, name, short_name, diocese, deanery, city, postal_code, street, phone, email)
VALUES
  ('dir-dev-1', 'Parafia pw. św. Przykładnego', 'św. Przykładnego', 'Diecezja Próbna', 'Dekanat Pierwszy', 'Zielonki Małe',
   '00-001', 'ul. Kościelna 1', '+48 100 000 001', 'przykladny@example.org'),
  ('dir-dev-2', 'Parafia pw. Najświętszego Serca', 'NSPJ', 'Diecezja Próbna', 'Dekanat Pierwszy', 'Brzozów Testowy',
   '00-002', 'ul. Lipowa 2', '+48 100 000 002', 'serce@example.org'),
  ('dir-dev-3', 'Parafia pw. św. Wzorcowej', 'św. Wzorcowej', 'Diecezja Wzorcowa', 'Dekanat Drugi', 'Dąbrowa Próbna',
   '00-003', 'ul. Polna 3', '+48 100 000 003', 'wzorcowa@example.org'),
  ('dir-dev-4', 'Parafia pw. Wszystkich Świętych', 'Wszystkich Świętych', 'Diecezja Wzorcowa', 'Dekanat Drugi',
   'Zielonki Małe', '00-001', 'ul. Ogrodowa 4', '+48 100 000 004', 'wszyscy@example.org'),
  ('dir-dev-5', 'Parafia pw. 100% Wierności', '100%', 'Diecezja Próbna', 'Dekanat Trzeci', 'Górki_Próbne',
   '00-005', 'ul. Krótka 5', '+48 100 000 005', 'wiernosc@example.org')
ON CONFLICT (id) DO NOTHING;
