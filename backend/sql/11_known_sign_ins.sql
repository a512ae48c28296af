-- Accounts that signed in from a client address, with the last success: a spray of failed
-- sign-ins from that address does not lock them out. Kept here so that neither traffic nor a
-- restart of the gateway forgets them.
CREATE TABLE IF NOT EXISTS private.known_sign_ins (
  user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  address text NOT NULL,
  last_success_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (user_id, address)
);
CREATE INDEX IF NOT EXISTS known_sign_ins_age_idx ON private.known_sign_ins (last_success_at);
