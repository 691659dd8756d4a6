;;; eglot_test.el --- korvatex lsp driven by Emacs's eglot in batch mode -*- lexical-binding: t -*-
;; emacs --batch -l eglot_test.el KORVATEX CORPUS
;; Opens a corpus program, waits for the diagnostics, asks for the
;; definition and the references of its first GOSUB's line. Exit status 0
;; passed, 1 failed, 77 skipped (no corpus). States are waited for with a
;; limit, never decided by time.
(require 'package)
(package-initialize)
(require 'eglot)
(require 'flymake)

(defvar korva-bin (nth 0 command-line-args-left))
(defvar korva-corpus (nth 1 command-line-args-left))
(defvar korva-limit 60.0 "Seconds any state is waited for.")

(defun korva-fail (format-string &rest args)
  (message "FAIL: %s" (apply #'format format-string args))
  (kill-emacs 1))

(defun korva-wait (what predicate)
  (let ((end (+ (float-time) korva-limit)))
    (while (and (not (funcall predicate)) (< (float-time) end))
      (accept-process-output nil 0.05))
    (unless (funcall predicate) (korva-fail "%s did not happen" what))))

(define-derived-mode korva-basic-mode prog-mode "BASIC")

(let ((path (expand-file-name "ROUTINES.BAS" korva-corpus)))
  (unless (file-readable-p path)
    (message "SKIP: no corpus program at %s (../shared is absent)" path)
    (kill-emacs 77))
  (find-file path)
  (korva-basic-mode)
  (eglot '(korva-basic-mode) `(transient . ,(file-name-directory path)) 'eglot-lsp-server
         (list korva-bin "lsp") "basic")
  (korva-wait "the connection" (lambda () (and (eglot-current-server) eglot--managed-mode)))
  (flymake-mode 1)
  (flymake-start)
  (korva-wait "the diagnostics" (lambda () (flymake-diagnostics)))
  (let ((d (car (flymake-diagnostics))))
    (unless (string-match-p "never run" (flymake-diagnostic-text d))
      (korva-fail "diagnostic %S" (flymake-diagnostic-text d))))
  ;; The first GOSUB and the number it names.
  (goto-char (point-min))
  (unless (re-search-forward "GOSUB *\\([0-9]+\\)" nil t) (korva-fail "no GOSUB"))
  (let* ((number (match-string 1))
         (at (match-beginning 1))
         (gosub-line (1- (line-number-at-pos)))
         (server (eglot-current-server))
         (target (save-excursion
                   (goto-char (point-min))
                   (re-search-forward (concat "^ *" number " ") nil t)
                   (1- (line-number-at-pos)))))
    (goto-char at)
    (let* ((found (jsonrpc-request server :textDocument/definition
                                   (eglot--TextDocumentPositionParams)))
           (line (plist-get (plist-get (plist-get (aref found 0) :range) :start) :line)))
      (unless (equal line target)
        (korva-fail "GOSUB %s led to line %S, not %S" number line target)))
    (let* ((refs (jsonrpc-request server :textDocument/references
                                  (append (eglot--TextDocumentPositionParams)
                                          '(:context (:includeDeclaration :json-false)))))
           (lines (mapcar (lambda (l) (plist-get (plist-get (plist-get l :range) :start) :line))
                          refs)))
      (unless (memq gosub-line lines)
        (korva-fail "the GOSUB on line %S is not among the references %S" gosub-line lines))))
  (eglot-shutdown (eglot-current-server))
  (kill-emacs 0))
