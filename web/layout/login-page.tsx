import { useState, type FormEvent } from "react";
import { useNavigate } from "react-router";

import { activePropertyStore } from "@/api/active-property";
import { isOperatorOnly, useCurrentUser, useLogin } from "@/api/auth";
import { BRAND_IMAGE_URL } from "@/layout/brand-image";
import { saveWithNotice } from "@/layout/save-with-notice";
import { Button } from "@/kit/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/kit/card";
import { Input } from "@/kit/input";
import { Label } from "@/kit/label";
import { useOnePress } from "@/kit/use-one-press";

// Never leaves by itself: a user who is still signed in sees the form too.
export function LoginPage() {
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const login = useLogin();
  const press = useOnePress();
  // Watched while shown, so a missing or old current user is loaded again.
  const currentUser = useCurrentUser();
  const navigate = useNavigate();

  // Runs only once the web view's own form check has passed: an empty or malformed field sends nothing. A sign-in
  // tells only a refusal; its success is the move on.
  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    press(() =>
      saveWithNotice(
        login,
        { email, password },
        {
          onSuccess: async () => {
            const reloaded = await currentUser.refetch();
            const user = reloaded.isSuccess ? reloaded.data : undefined;
            // Without a user the frame guard decides.
            const choosing = isOperatorOnly(user) && activePropertyStore.get() === null;
            void navigate(choosing ? "/select-property" : "/dashboard");
          },
        },
      ),
    );
  };

  return (
    <div className="flex min-h-svh items-center justify-center bg-muted/30 px-4">
      <div className="w-full max-w-sm">
        <div className="mb-6 flex flex-col items-center gap-3">
          <img src={BRAND_IMAGE_URL} alt="Tolvarin" className="size-16 rounded-xl shadow-sm" />
          <h1 className="text-xl font-bold tracking-tight">Tolvarin</h1>
          <p className="text-xs text-muted-foreground">Mail Processing Platform</p>
        </div>
        <Card>
          <CardHeader>
            <CardTitle>Sign in</CardTitle>
            <CardDescription>Enter your credentials to access the admin panel.</CardDescription>
          </CardHeader>
          <CardContent>
            <form className="flex flex-col gap-4" onSubmit={submit}>
              <div className="flex flex-col gap-2">
                <Label htmlFor="email">Email</Label>
                <Input
                  id="email"
                  type="email"
                  placeholder="you@example.com"
                  autoComplete="email"
                  required
                  value={email}
                  onChange={(event) => setEmail(event.target.value)}
                />
              </div>
              <div className="flex flex-col gap-2">
                <Label htmlFor="password">Password</Label>
                <Input
                  id="password"
                  type="password"
                  placeholder="••••••••"
                  autoComplete="current-password"
                  required
                  value={password}
                  onChange={(event) => setPassword(event.target.value)}
                />
              </div>
              <Button type="submit" size="lg" className="mt-2 w-full" disabled={login.isPending}>
                {login.isPending ? "Signing in…" : "Sign In"}
              </Button>
            </form>
          </CardContent>
        </Card>
      </div>
    </div>
  );
}
